# A file named without a directory at the output file prompt is written in the current
# directory, and the file status names it by its whole Linux path.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
mkdir "$WORK/here"
start_shell
keys "cd '$WORK/here'" Enter
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 3
wait_for "Location and name of file:"
keys out.txt Enter
wait_for "Identify Starting Individual"
know_rin 1
wait_for "Hit <Enter>"
screen | tr '\n' ' ' | tr -s ' ' | grep -qF "Written to $WORK/here/out.txt." || die "the status does not name $WORK/here/out.txt"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
[ -s "$WORK/here/out.txt" ] || die "no out.txt written in the current directory"
echo ok
