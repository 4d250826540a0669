# The search from an empty form to the first individual's worksheet on the screen.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
start_shell
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 1
wait_for "Identify Starting Individual"
keys 2
wait_for "F2 - Quit"
keys F1
wait_for "Is this the match? (Y/N)"
keys Y
wait_for "Hit <Enter>"
screen | grep -qF "THORNBURY" || screen | grep -qF "Thornbury" || die "worksheet of RIN 1 not shown"
keys Enter
wait_for "Identify Starting Individual"
keys Escape
expect_exit 0
echo ok
