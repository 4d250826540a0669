# A terminal larger than 80x25 shows the screen in its middle, the rest blank, and keeps it in
# the middle when the terminal is resized.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
tmx -f /dev/null new-session -d -x 120 -y 40 "env PS1='$ ' bash --norc --noprofile"
sleep 0.2
run_merlix "$DB"
wait_for "What is the location of the output?"

# The rows and columns of the pane the title screen's pattern covers, counted from 1.
extent() {
  screen | /usr/bin/python3 -c '
import sys
rows = [(n, line.rstrip("\n")) for n, line in enumerate(sys.stdin, 1) if "\u2593" in line]
left = min(line.index("\u2593") for _, line in rows) + 1
right = max(len(line.rstrip()) for _, line in rows)
print(rows[0][0], rows[-1][0], left, right)'
}
# 40 rows: (40 - 25) / 2 = 7 rows above; 120 columns: (120 - 80) / 2 = 20 columns to the left.
# The pattern covers screen rows 1 to 23.
[ "$(extent)" = "8 30 21 100" ] || die "screen not centred at 120x40: $(extent)"
line=$(screen | grep -F "What is the location of the output?")
[ "${line:0:20}" = "                    " ] || die "menu title not moved right: $line"

tmx resize-window -x 100 -y 30
sleep 0.5
[ "$(extent)" = "3 25 11 90" ] || die "screen not centred after the resize: $(extent)"
keys 1
wait_for "Identify Starting Individual"
keys Escape
expect_exit 0
echo ok
