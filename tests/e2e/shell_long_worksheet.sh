# A worksheet longer than the screen: at the pause PgUp goes back to its heading, End to its
# end again, and Enter goes on to the menu.
source "$(dirname "$0")/lib/journey.bash"
{
  printf 'person 1\n  name Abel /Longfamily/\n  sex M\n  id HEAD-1\n  birth 12 JAN 1890 @ Boston\n'
  printf 'person 2\n  name Mary /Jones/\n  sex F\nfamily 1\n  husband 1\n  wife 2\n  children'
  for child in $(seq 3 20); do printf ' %s' "$child"; done
  printf '\n'
  for child in $(seq 3 20); do printf 'person %s\n  name Child%s /Longfamily/\n' "$child" "$child"; done
} >"$WORK/long.txt"
"$PAFBUILD" "$WORK/long.txt" "$WORK/long" || die "pafbuild failed"
start_shell
run_merlix "$WORK/long"
wait_for "What is the location of the output?"
keys 1
wait_for "Identify Starting Individual"
know_rin 1
wait_for "PgUp/PgDn to scroll"
screen | grep -qF "Worksheet for Abel LONGFAMILY" && die "the heading is on the screen before scrolling"
screen | grep -qF "NOTES:" || die "the worksheet's end is not on the screen"
for i in $(seq 10); do
  screen | head -1 | grep -qF "Worksheet for Abel LONGFAMILY" && break
  keys PPage
  sleep 0.1
done
[ "$(screen | head -1 | sed 's/^ *//; s/ *$//')" = "Worksheet for Abel LONGFAMILY" ] || die "PgUp did not reach the title"
screen | sed -n 2p | grep -qF "ID: HEAD-1" || die "the identification line is not under the title"
screen | grep -qF "Father:" || die "the parents are not shown"
[ "$(screen | sed -n 24p | sed 's/^ *//')" = "Hit <Enter>   PgUp/PgDn to scroll" ] || die "the pause moved"
keys End
wait_for "NOTES:"
keys Enter
wait_for "Identify Starting Individual"
keys 0
expect_exit 0
echo ok
