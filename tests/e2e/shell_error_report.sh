# A database without INDIV2.DAT: the error report, a key, status 1, terminal intact.
source "$(dirname "$0")/lib/journey.bash"
cat >"$WORK/short.txt" <<'DESC'
person 1
  name Ada /Short/
omit INDIV2.DAT
DESC
"$PAFBUILD" "$WORK/short.txt" "$WORK/short" || die "pafbuild failed"
start_shell
run_merlix "$WORK/short"
wait_for "Error number  62  has occurred."
screen | grep -qF "The program can not recover from this error." || die "report text"
wait_for "Hit any key to continue"
keys x
expect_exit 1
# The number stays on the terminal once the report's screen is gone.
wait_for "merlix: error 62: input past the end of a file"
echo ok
