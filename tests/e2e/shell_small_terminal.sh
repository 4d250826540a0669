# A terminal smaller than 80x25: a message on standard error, status 1, nothing drawn.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
tmx -f /dev/null new-session -d -x 70 -y 20 "env PS1='$ ' bash --norc --noprofile"
sleep 0.2
run_merlix "$DB"
wait_for "Merlix needs at least"
expect_exit 1
if screen | grep -q "▓"; then die "a screen was drawn on the small terminal"; fi
echo ok
