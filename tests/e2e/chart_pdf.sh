# Pedigree charts from a terminal: --chart writes the PDF and gives the terminal back as it
# was; a worksheet option beside it is a usage error that writes nothing.
source "$(dirname "$0")/lib/journey.bash"

DB=$(copy_sample db)
PDF=$WORK/charts.pdf

start_shell
run_merlix "$DB" --chart "$PDF" --ancestors 1 --paper letter
expect_exit 0
size=$(pdfinfo "$PDF" | awk '/^Page size:/ {print $3 "x" $5}')
[ "$size" = "792x612" ] || die "page size $size, wanted Letter on its side"
text=$(pdftotext -layout -f 1 -l 1 "$PDF" -) || die "pdftotext cannot read the charts"
grep -qF "Pedigree chart 1" <<<"$text" || die "no heading on chart 1"
grep -qF "Edmund Josiah THORNBURY" <<<"$text" || die "RIN 1 is not on chart 1"
grep -qF "RIN 10" <<<"$text" || die "the father is not on chart 1"
index=$(pdftotext -layout -f 2 -l 2 "$PDF" -) || die "pdftotext cannot read the index"
grep -qE "THORNBURY, Edmund Josiah +RIN 1 +chart 1, box 1" <<<"$index" || die "RIN 1 is not in the index"

rm -f "$WORK/status"
run_merlix "$DB" --chart "$WORK/other.pdf" --print
expect_exit 2
wait_for "Try 'merlix --help' for more information."
[ ! -e "$WORK/other.pdf" ] || die "a usage error wrote the file"
echo ok
