# Every way of reading the database, by a user who may not write its directory: the menus with
# Know RIN to the screen, the search, a worksheet to a file, a RIN list to the printer, and the
# batch mode; afterwards the directory holds the same files with the same bytes and the same
# modification times. Run as root (as CI is), the program runs as nobody.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
printf '1\r\n4\r\n' >"$DB/INPUT.RIN"
OUT="$WORK/out"
mkdir -p "$OUT" "$WORK/pristine"
cp -p "$DB"/* "$WORK/pristine/"
chmod a-w "$DB"/* "$DB"
trap 'chmod -R u+w "$WORK" 2>>"$DISCARD"; cleanup' EXIT
# The unprivileged user reaches the program and the work directory, and writes only in OUT.
chmod 755 "$WORK"
chmod 1777 "$OUT"
cp "$MERLIX" "$WORK/merlix"
chmod 755 "$WORK/merlix"
MERLIX="$WORK/merlix"
RUN_AS=""
if [ "$(id -u)" -eq 0 ]; then RUN_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"; fi
$RUN_AS test -x "$MERLIX" || die "the user cannot reach $MERLIX: give TMPDIR a directory everyone may enter"
if $RUN_AS touch "$DB/PROBE" 2>>"$DISCARD"; then die "the database directory is writable by the user"; fi

start_shell
run_merlix --printer "$OUT/printer.prn" "$DB"
wait_for "What is the location of the output?"
keys 1
wait_for "Identify Starting Individual"
know_rin 1
wait_for "Hit <Enter>"
screen | grep -qF "Edmund Josiah Thornbury was the eldest" || die "the worksheet of RIN 1 is not on the screen"
keys Enter
wait_for "Identify Starting Individual"
keys 2
wait_for "F2 - Quit"
keys F1
wait_for "Is this the match? (Y/N)"
keys Y
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 4
wait_for "What is the location of the output?"
keys 3
wait_for "Location and name of file:"
keys "$OUT/sheets.txt" Enter
wait_for "Identify Starting Individual"
know_rin 4
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 4
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
keys 0
wait_for "Identify Starting Individual"
keys 3
wait_for "Location and name of input file:"
keys Enter
wait_for "Hit <Enter>"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0

$RUN_AS "$MERLIX" "$DB" --rin 1,4 --output "$OUT/batch.txt" || die "batch mode to a file failed"
$RUN_AS "$MERLIX" "$DB" --rin-file "$DB/INPUT.RIN" --print --printer "$OUT/batch.prn" || die "batch printing failed"
$RUN_AS "$MERLIX" "$DB" --descendants 1 >"$OUT/descendants.txt" || die "batch mode to standard output failed"
$RUN_AS "$MERLIX" "$DB" --ancestors 4 --rin-list-out "$OUT/ancestors.rin" || die "the RIN list was not written"

"$MERLIX" "$WORK/pristine" --rin 4 --output "$WORK/expected.txt"
cmp -s "$OUT/sheets.txt" "$WORK/expected.txt" || die "the file worksheet differs from the batch mode's"
cmp -s "$OUT/printer.prn" "$OUT/batch.prn" || die "the menus and the batch mode printed different bytes"
grep -qF "Worksheet for Samuel" "$OUT/printer.prn" || die "the RIN list was not printed"
[ -s "$OUT/descendants.txt" ] && [ -s "$OUT/ancestors.rin" ] || die "the batch mode wrote nothing"

# Nothing of the database changed: the same names, bytes and modification times.
[ "$(ls -A "$DB")" = "$(ls -A "$WORK/pristine")" ] || die "the database directory holds other files: $(ls -A "$DB")"
for file in "$WORK/pristine"/*; do
  name=$(basename "$file")
  cmp -s "$file" "$DB/$name" || die "$name changed"
  [ "$(stat -c %y "$file")" = "$(stat -c %y "$DB/$name")" ] || die "the modification time of $name changed"
done
echo ok
