# A copy cut short is refused gently and another directory chosen; the database row says the
# notes file is missing; the printer settings name the destination and where they were saved.
source "$(dirname "$0")/lib/journey.bash"
cat >"$WORK/short.txt" <<'DESC'
person 1
  name Ada /Short/
truncate INDIV2.DAT 3
DESC
cat >"$WORK/good.txt" <<'DESC'
person 1
  name Ada /Whole/
person 2
  name Bo /Whole/
omit NOTES2.DAT
DESC
"$PAFBUILD" "$WORK/short.txt" "$WORK/short" || die "pafbuild failed"
"$PAFBUILD" "$WORK/good.txt" "$WORK/good" || die "pafbuild failed"
start_shell
run_merlix "$WORK/short"
wait_for "The directory you have selected does not contain a PAF database."
wait_for "INDIV2.DAT is 3 bytes long: not a PAF 2.x database."
keys x
wait_for "Where is the PAF database located?"
keys 4
wait_for "Location of PAF database:"
keys "$WORK/good" Enter
wait_for "What is the location of the output?"
wait_for "(2 individuals; no NOTES2.DAT, no notes)"
keys 2
wait_for "Present values:"
wait_for "D.  Destination: "
keys d
wait_for "New destination:"
keys Enter
keys S
wait_for "Saved in $WORK/good/MERLIX.CFG."
[ -f "$WORK/good/MERLIX.CFG" ] || die "S did not save MERLIX.CFG"
keys 0
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
echo ok
