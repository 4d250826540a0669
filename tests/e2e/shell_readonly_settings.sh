# Printer settings on a database directory the user may not write to: the save is refused
# with its reason, the changed settings stay in force, and the program goes on.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
chmod 0755 "$WORK"
chmod 0555 "$DB"
trap 'chmod 0755 "$DB" 2>>"$DISCARD"; cleanup' EXIT
REAL=$MERLIX
if [ "$(id -u)" = 0 ]; then
  # Root may write anywhere: the program runs as an ordinary user instead.
  MERLIX=$WORK/merlix-as-nobody
  printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups "%s" "$@"\n' "$REAL" >"$MERLIX"
  chmod 0755 "$MERLIX"
fi
start_shell
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
keys 4 1 2 0
wait_for "120 lines"
keys Escape
# The message may go on at the next row, broken at a blank: the rows are read as one text.
message="The printer settings could not be saved in $DB/: permission denied."
for i in $(seq 150); do screen | tr '\n' ' ' | tr -s ' ' | grep -qF -- "$message" && break; sleep 0.1; done
screen | tr '\n' ' ' | tr -s ' ' | grep -qF -- "$message" || die "no message: $message"
wait_for "They are kept until you leave.  Hit any key to continue."
[ -e "$DB/MERLIX.CFG" ] && die "MERLIX.CFG was written"
keys x
for i in $(seq 50); do screen | grep -qF "could not be saved" || break; sleep 0.1; done
screen | grep -qF "could not be saved" && die "the message stayed after the key"
screen | grep -qF "120 lines" || die "the changed top margin is gone"
keys 0
wait_for "Identify Starting Individual"
keys 4
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
screen | grep -qF "120 lines" || die "the settings were not kept for the run"
keys 0
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
ls "$DB" | grep -q -v -e NAME2.DAT -e INDIV2.DAT -e MARR2.DAT -e NOTES2.DAT && die "something was left in the database directory: $(ls "$DB")"
echo ok
