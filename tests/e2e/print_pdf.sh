# Printing into a PDF file from the menus: every worksheet printed in the session goes into the
# one document, which already holds each worksheet while the session goes on, page for page
# what the batch mode prints into a PDF for the same RINs.
source "$(dirname "$0")/lib/journey.bash"

DB=$(copy_sample db)
PDF=$WORK/session.pdf
"$MERLIX" "$DB" --rin 1 --print --printer "pdf:$WORK/one.pdf" || die "batch printing of RIN 1 failed"
"$MERLIX" "$DB" --rin 1,4 --print --printer "pdf:$WORK/two.pdf" || die "batch printing of RINs 1 and 4 failed"
text() { pdftotext -layout "$1" - || die "pdftotext cannot read $1"; }

start_shell
run_merlix --printer "pdf:$PDF" "$DB"
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
keys 0
wait_for "Identify Starting Individual"
know_rin 1
wait_for "Hit <Enter>"
wait_for "Printed on $PDF."
[ "$(text "$PDF")" = "$(text "$WORK/one.pdf")" ] || die "after one worksheet the PDF is not RIN 1's pages"
keys Enter
wait_for "Identify Starting Individual"
know_rin 4
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
[ "$(text "$PDF")" = "$(text "$WORK/two.pdf")" ] || die "the session's PDF is not the pages of RINs 1 and 4"
pages=$(pdfinfo "$PDF" | awk '/^Pages:/ {print $2}')
[ "$pages" -ge 3 ] || die "$pages pages, wanted those of two worksheets"
[ "$(ls "$WORK" | grep -c 'session\.pdf')" = 1 ] || die "a temporary file was left beside the PDF"
echo ok
