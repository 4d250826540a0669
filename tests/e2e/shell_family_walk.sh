# Walking the family from the worksheet of RIN 1: Tab to the father and open his worksheet,
# Backspace back, Tab to a child and open hers, then Enter to the menu; and a search whose
# matches are chosen from the list.
source "$(dirname "$0")/lib/journey.bash"
# Waits until row 25, which names the person highlighted, is empty: the next worksheet is shown.
wait_for_row25_empty() {
  local i
  for i in $(seq 150); do
    [ -z "$(screen | sed -n 25p | tr -d ' ')" ] && return 0
    sleep 0.1
  done
  die "row 25 still shows: $(screen | sed -n 25p)"
}
DB=$(copy_sample db)
start_shell
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 1
wait_for "Identify Starting Individual"
know_rin 1
wait_for "PgUp/PgDn to scroll"
keys Home
wait_for "Worksheet for Edmund Josiah THORNBURY"
keys Tab
wait_for ": Josiah Abel THORNBURY   Enter: open"
screen | sed -n 25p | grep -qE '^RIN [0-9]+: Josiah Abel THORNBURY' || die "row 25 does not name the father"
keys Enter
wait_for_row25_empty
keys Home
wait_for "Worksheet for Josiah Abel THORNBURY"
keys BSpace
wait_for "Worksheet for Edmund Josiah THORNBURY"
[ "$(screen | head -1 | sed 's/^ *//; s/ *$//')" = "Worksheet for Edmund Josiah THORNBURY" ] ||
  die "back is not shown from its top line"
# Father, mother, wife, then the first child.
keys Tab Tab Tab Tab
wait_for ": Eliza May THORNBURY"
screen | sed -n 25p | grep -qF "Backspace" && die "going back is offered at the first worksheet"
keys Enter
wait_for_row25_empty
keys Home
wait_for "Worksheet for Eliza May THORNBURY"
wait_for "Father: Edmund Josiah THORNBURY"
keys Tab
wait_for "Edmund Josiah THORNBURY   Enter: open  Backspace: back  Esc: no choice"
keys Escape
wait_for_row25_empty
keys Enter
wait_for "Identify Starting Individual"

# The search for Thornbury, every match as a list, the third chosen.
keys 2
wait_for "F2 - Quit"
keys Thornbury F1
wait_for "L: all matches as a list"
keys L
wait_for " matches"
screen | head -1 | grep -qE '^[0-9]+ matches' || die "no count row"
third=$(screen | sed -n 4p | awk '{print $1}')
keys Down Down Enter
wait_for "Hit <Enter>"
keys Home
wait_for "Worksheet for"
screen | grep -qE "^RIN: +$third " || die "the worksheet is not that of RIN $third"
keys Enter
wait_for "Identify Starting Individual"
keys Escape
expect_exit 0
echo ok
