# A terminal smaller than 80x25: the size notice and nothing of the screens until it is
# enlarged; Ctrl+C still leaves, with the terminal as it was.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
tmx -f /dev/null new-session -d -x 70 -y 20 "env PS1='$ ' bash --norc --noprofile"
sleep 0.2
run_merlix "$DB"
wait_for "Please make the terminal at least 80 columns by 25 rows."
keys 1
sleep 0.3
if screen | grep -q "▓"; then die "a screen was drawn on the small terminal"; fi
keys C-c
expect_exit 130
echo ok
