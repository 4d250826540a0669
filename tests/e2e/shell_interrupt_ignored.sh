# A program started with Ctrl+C ignored (by a shell that ignores it, as under a script's trap)
# keeps it ignored: the key ends nothing, and the session goes on to write its worksheet.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
mkdir "$WORK/here"
start_shell
keys "cd '$WORK/here'; trap '' INT" Enter
run_merlix "$DB"
wait_for "What is the location of the output?"
keys C-c
keys 3
wait_for "Location and name of file:"
keys out.txt Enter
wait_for "Identify Starting Individual"
keys C-c
know_rin 1
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
[ -s "$WORK/here/out.txt" ] || die "no worksheet written"
echo ok
