# Started in a default 80x24 window, the program waits with the size notice; enlarged to
# 80x25 it shows its first menu and goes on as usual.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
tmx -f /dev/null new-session -d -x 80 -y 24 "env PS1='$ ' bash --norc --noprofile"
sleep 0.2
run_merlix "$DB"
wait_for "Please make the terminal at least 80 columns by 25 rows."
tmx resize-window -x 80 -y 25
wait_for "What is the location of the output?"
screen | grep -qF "Please make the terminal" && die "the notice stayed"
keys 1
wait_for "Identify Starting Individual"
keys 1
wait_for "Which RIN"
keys 1 Enter
wait_for "Is this the individual? (Y/N)"
keys Y
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys Escape
expect_exit 0
echo ok
