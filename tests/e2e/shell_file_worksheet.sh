# File output, Know RIN, confirmation, pause, back to the menu, leave; PRINT.DAT must equal
# what the batch mode writes for the same RIN.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
BATCHDB=$(copy_sample batchdb)
start_shell
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 3
wait_for "Location and name of file:"
keys Enter
wait_for "Identify Starting Individual"
know_rin 1
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
[ -s "$DB/PRINT.DAT" ] || die "no PRINT.DAT written"
"$MERLIX" "$BATCHDB" --rin 1 --output "$WORK/batch.txt" || die "batch mode failed"
cmp "$DB/PRINT.DAT" "$WORK/batch.txt" || die "PRINT.DAT differs from the batch output"
echo ok
