#!/usr/bin/env bash
# The figures the benchmarks cannot take from inside the program: the system calls of the
# largest-family worksheet of the benchmark database (strace), the whole process of one
# worksheet (RIN 1) of the benchmark database against RIN 1 of the sample, with its system
# calls and page faults, and the start-up time of a one-worksheet batch run on the sample
# against an empty program linked with ncursesw (hyperfine when installed, else a loop of runs
# timed here). Each figure with a goal says whether it meets it.
#
#   tools/bench-syscalls.sh [BUILD_DIR]    (default build-bench, as `make bench` builds it)
#
# RUNS sets the number of whole-process runs of each program (default 300), in ROUNDS
# alternating rounds when hyperfine times them (default 10).
set -euo pipefail

BUILD=${1:-build-bench}
RUNS=${RUNS:-300}
MERLIX=$BUILD/merlix
BENCHDB=$BUILD/merlix_benchdb
EMPTY=$BUILD/merlix_empty_ncursesw
SAMPLE=$BUILD/sample
for program in "$MERLIX" "$BENCHDB" "$EMPTY"; do
  [ -x "$program" ] || { echo "bench-syscalls: $program is missing; run make bench" >&2; exit 1; }
done
[ -n "$(type -P strace)" ] || { echo "bench-syscalls: strace is not installed (bash tools/ensure-packages.sh bench)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/merlix-syscalls-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# The worksheets of the timed runs go to a null device of the run's own (a plain file when no
# node can be made here), never to the system's.
NULL=$WORK/null
{ mknod "$NULL" c 1 3 && : >"$NULL"; } 2>"$WORK/mknod.err" || { rm -f "$NULL"; : >"$NULL"; }

echo "Machine: $(nproc) cores"
"$BENCHDB" 1 32767 "$WORK/db" >"$WORK/facts"
RIN=$(awk '$1 == "largest_family_rin" { print $2 }' "$WORK/facts")

# One traced run: the calls themselves (for the names of the files opened) and the totals after
# them (-C).
strace -f -C -o "$WORK/trace" "$MERLIX" "$WORK/db" --rin "$RIN" --output "$WORK/sheet.txt"
sed -n '/^% time/,$p' "$WORK/trace" >"$WORK/summary"
bytes=$(stat -c %s "$WORK/sheet.txt")
# The calls of one name in a summary of strace -c (the errors column may be empty); "total" for all.
calls_in() { awk -v name="$2" '$NF == name { print ($4 ~ /^[0-9]+$/) ? $4 : $5; found = 1 } END { if (!found) print 0 }' "$1"; }
calls() { calls_in "$WORK/summary" "$1"; }
echo
echo "System calls of the largest-family worksheet (RIN $RIN, $bytes bytes to a file):"
head -2 "$WORK/summary"
awk 'NR > 2 && !/^-/ && !/total/' "$WORK/summary" | sort -k4 -n -r | head -8
tail -1 "$WORK/summary"
echo
printf '%-28s %8s\n' "database file" "opens"
for file in NAME2 INDIV2 MARR2 NOTES2; do
  printf '%-28s %8s\n' "$file.DAT" "$(grep -E '(openat|open)\(' "$WORK/trace" | grep -c -i "/$file\.DAT\"" || true)"
done
writes=$(calls write)
printf '%-28s %8s  (%s bytes; %s blocks of 64 KiB)\n' "writes" "$writes" "$bytes" $(((bytes + 65535) / 65536))
printf '%-28s %8s\n' "preads" "$(calls pread64)"

echo
echo "System calls of one start-up run (merlix SAMPLE --rin 1 to a null device) and of the empty program:"
strace -f -C -o "$WORK/start-trace" "$MERLIX" "$SAMPLE" --rin 1 --output "$NULL"
strace -f -C -o "$WORK/empty-trace" "$EMPTY"
sed -n '/^% time/,$p' "$WORK/start-trace" >"$WORK/start-summary"
sed -n '/^% time/,$p' "$WORK/empty-trace" >"$WORK/empty-summary"
printf '%-28s %8s %8s\n' "" "merlix" "empty"
for name in total write openat getdents64 newfstatat; do
  printf '%-28s %8s %8s\n' "$name" "$(calls_in "$WORK/start-summary" "$name")" "$(calls_in "$WORK/empty-summary" "$name")"
done

# The medians, in seconds, of RUNS interleaved whole-process runs of two commands (words split
# on blanks): "CASE_SECONDS BASELINE_SECONDS". hyperfine runs all of one command before the
# other, so it is run in ROUNDS rounds that alternate the two, and each side's figure is the
# median of its round medians: a change of the machine's load in between falls on both alike.
medians() {
  local first=$1 second=$2
  median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  if [ -n "$(type -P hyperfine)" ]; then
    local rounds=${ROUNDS:-10}
    local per=$(((RUNS + rounds - 1) / rounds))
    [ "$per" -ge 3 ] || per=3
    : >"$WORK/first.medians"
    : >"$WORK/second.medians"
    for round in $(seq "$rounds"); do
      local warmup=3
      [ "$round" -gt 1 ] || warmup=20
      hyperfine -N --style none --warmup "$warmup" --runs "$per" --export-csv "$WORK/times.csv" "$first" "$second" \
        >/dev/null 2>&1
      awk -F, 'NR == 2 { print $4 }' "$WORK/times.csv" >>"$WORK/first.medians"
      awk -F, 'NR == 3 { print $4 }' "$WORK/times.csv" >>"$WORK/second.medians"
    done
    echo "hyperfine: $rounds alternating rounds of $per runs of each" >&2
    echo "$(median "$WORK/first.medians") $(median "$WORK/second.medians")"
  else
    # Interleaved runs timed from this shell: both sides carry the same fork and exec of bash.
    : >"$WORK/first.times"
    : >"$WORK/second.times"
    for _ in $(seq "$RUNS"); do
      start=$(date +%s%N); $first; end=$(date +%s%N)
      echo $((end - start)) >>"$WORK/first.times"
      start=$(date +%s%N); $second; end=$(date +%s%N)
      echo $((end - start)) >>"$WORK/second.times"
    done
    echo "$(median "$WORK/first.times" | awk '{ print $1 / 1e9 }') $(median "$WORK/second.times" | awk '{ print $1 / 1e9 }')"
  fi
}
# "NAME: case X ms, baseline Y ms, ratio Rx (goal <= G x): met" or "... MISSED".
verdict() {
  awk -v name="$1" -v m="$2" -v e="$3" -v goal="$4" -v against="$5" 'BEGIN {
    ratio = m / e
    printf "%s: %.2f ms, %s %.2f ms, ratio %.2fx (goal <= %gx): %s\n", name, m * 1e3, against, e * 1e3, ratio, goal,
      ratio <= goal ? "met" : "MISSED" }'
}
faults() { /usr/bin/time -f %R "$@" 2>&1 >"$WORK/faults.out" | tail -1; }

echo
echo "One worksheet, whole process: RIN 1 of the benchmark database against RIN 1 of the sample ($RUNS runs each)"
strace -f -C -o "$WORK/one-trace" "$MERLIX" "$WORK/db" --rin 1 --output "$NULL"
sed -n '/^% time/,$p' "$WORK/one-trace" >"$WORK/one-summary"
printf '%-28s %8s\n' "system calls" "$(calls_in "$WORK/one-summary" total)"
printf '%-28s %8s\n' "preads" "$(calls_in "$WORK/one-summary" pread64)"
if [ -x /usr/bin/time ]; then
  printf '%-28s %8s %8s\n' "page faults (benchmark, sample)" "$(faults "$MERLIX" "$WORK/db" --rin 1 --output "$NULL")" \
    "$(faults "$MERLIX" "$SAMPLE" --rin 1 --output "$NULL")"
fi
read -r one_s sample_s < <(medians "$MERLIX $WORK/db --rin 1 --output $NULL" "$MERLIX $SAMPLE --rin 1 --output $NULL")
verdict "one worksheet of the benchmark database" "$one_s" "$sample_s" 1.3 "the sample's"

echo
echo "Start-up, $RUNS runs each: merlix SAMPLE --rin 1 to a null device against an empty program linked with ncursesw"
echo "libraries loaded: merlix $(ldd "$MERLIX" | wc -l), empty program $(ldd "$EMPTY" | wc -l)"
read -r merlix_s empty_s < <(medians "$MERLIX $SAMPLE --rin 1 --output $NULL" "$EMPTY")
verdict "start-up" "$merlix_s" "$empty_s" 1.3 "the empty ncursesw program"
