# From the command-line directory to the printer settings, a change, saving, and leaving.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
start_shell
run_merlix "$DB"
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
screen | grep -qF "Not compressed" || die "start value of compressed print"
screen | grep -qF " 66 lines" || die "start value of the paper height"
keys 4 1 2 0
wait_for "120 lines"
keys Escape
for i in $(seq 50); do [ -f "$DB/MERLIX.CFG" ] && break; sleep 0.1; done
[ -f "$DB/MERLIX.CFG" ] || die "Escape did not save MERLIX.CFG"
[ "$(sed -n 6p "$DB/MERLIX.CFG")" = $' 120 \r' ] || die "saved top margin: $(sed -n 6p "$DB/MERLIX.CFG" | od -c)"
keys 0
wait_for "Identify Starting Individual"
keys 4
wait_for "What is the location of the output?"
keys 0
expect_exit 0
echo ok
