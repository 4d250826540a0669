#!/usr/bin/env bash
# The goals of the program as a user sees them: whole processes on the 32,767-individual
# benchmark database, each against a yardstick measured in the same rounds (hyperfine, ROUNDS
# alternating rounds of RUNS runs of each side, each figure the median of its round medians, so a
# change of the machine's load falls on both sides alike), on all CPUs and again under
# `taskset -c 0` and `taskset -c 0,1`. Each line gives its goal and says met or MISSED.
#
#   tools/bench-goals.sh [BUILD_DIR]    (default build-bench, as `make bench` builds it)
#
# The yardsticks: merlix_io_limit (bench/yardsticks/io_limit.cpp) reads the four files and
# writes the bytes the program wrote, in 64 KiB blocks (the I/O limit), or to a temporary that is
# fsync'd and renamed (a file replaced whole, as the GEDCOM export writes it);
# merlix_lean_formatter (bench/yardsticks/lean_formatter.cpp) writes the bytes of the --output
# batch, formatted on one thread the leanest plain way, and is run under the same taskset as the
# batch: the batch's CPU time is held to its CPU time everywhere, and its wall time to the
# formatter's on one CPU (1.0x) and two (0.7x). The formatter's output is compared with the
# batch's once first; when it differs, those goals are shown and not judged. The --output batch
# is the yardstick of the printer-file batch; merlix_cairo_pages (bench/yardsticks/cairo_pages.cpp),
# the same pages drawn once with cairo into one PDF, of the PDF's time; qpdf
# --object-streams=generate of its size. PDF_WORKSHEETS sets the worksheets of the PDF (default
# 4096; the goals are for 32767), PDF_ROUNDS and PDF_RUNS its rounds and runs (default 3 and 3: a
# PDF takes seconds). The search, last, is measured in the process by merlix_bench (built by make
# bench; without it that line says so).
set -euo pipefail

BUILD=${1:-build-bench}
RUNS=${RUNS:-10}
ROUNDS=${ROUNDS:-10}
PDF_WORKSHEETS=${PDF_WORKSHEETS:-4096}
PDF_ROUNDS=${PDF_ROUNDS:-3}
PDF_RUNS=${PDF_RUNS:-3}
CAIRO=$BUILD/merlix_cairo_pages
MERLIX=$BUILD/merlix
BENCHDB=$BUILD/merlix_benchdb
IO=$BUILD/merlix_io_limit
LEAN=$BUILD/merlix_lean_formatter
for program in "$MERLIX" "$BENCHDB" "$IO" "$LEAN"; do
  [ -x "$program" ] || { echo "bench-goals: $program is missing; run make bench" >&2; exit 1; }
done
[ -n "$(type -P hyperfine)" ] || { echo "bench-goals: hyperfine is not installed (bash tools/ensure-packages.sh bench)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/merlix-goals-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
"$BENCHDB" 1 32767 "$WORK/db" >/dev/null
ALL="--rin 1-32767"
OUTPUTS="$WORK/o.txt $WORK/io.txt $WORK/l.txt $WORK/p.txt $WORK/g.ged $WORK/r.ged $WORK/r.ged.tmp $WORK/m.pdf $WORK/c.pdf"

# Medians of the commands given (one per argument, words split on blanks), in alternating
# rounds: one line "WALL CPU" in seconds for each command, in order.
medians() {
  local count=$#
  : >"$WORK/medians"
  for round in $(seq "$ROUNDS"); do
    local warmup=2
    [ "$round" -gt 1 ] || warmup=5
    # Every output is made anew in each run (the batch appends to a file that is there).
    hyperfine -N --style none --warmup "$warmup" --runs "$RUNS" --prepare "rm -f $OUTPUTS" \
      --export-csv "$WORK/times.csv" "$@" >/dev/null 2>&1
    # The command names may hold commas: the figures are counted from the end of the line.
    awk -F, -v round="$round" 'NR > 1 { print round, NR - 1, $(NF - 4), $(NF - 3) + $(NF - 2) }' "$WORK/times.csv" \
      >>"$WORK/medians"
  done
  for i in $(seq "$count"); do
    median_of() { awk -v i="$i" -v col="$1" '$2 == i { print $col }' "$WORK/medians" | sort -g |
      awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    echo "$(median_of 3) $(median_of 4)"
  done
}

# "WHAT: case X ms, yardstick Y ms, ratio Rx (goal <= Gx): met" or "... MISSED".
verdict() {
  awk -v name="$1" -v m="$2" -v e="$3" -v goal="$4" -v against="$5" 'BEGIN {
    ratio = m / e
    printf "  %-44s %8.1f ms, %s %8.1f ms, ratio %.2fx (goal <= %gx): %s\n", name, m * 1e3, against, e * 1e3,
      ratio, goal, ratio <= goal ? "met" : "MISSED" }'
}

# The outputs the yardsticks write again, made once.
"$MERLIX" "$WORK/db" $ALL --output "$WORK/batch.txt"
"$MERLIX" "$WORK/db" --gedcom "$WORK/export.ged"
# The lean formatter is a yardstick only while it writes the batch's bytes.
LEAN_SAME=1
"$LEAN" "$WORK/db" 1 32767 "$WORK/lean.txt" && cmp -s "$WORK/batch.txt" "$WORK/lean.txt" || LEAN_SAME=0
rm -f "$WORK/lean.txt"
[ "$LEAN_SAME" = 1 ] || echo "lean formatter: not identical, goals not judged"

# A goal against the lean formatter: a verdict while its bytes are the batch's, else the figures.
lean_verdict() {
  if [ "$LEAN_SAME" = 1 ]; then
    verdict "$@"
  else
    awk -v name="$1" -v m="$2" -v e="$3" -v goal="$4" -v against="$5" 'BEGIN {
      printf "  %-44s %8.1f ms, %s %8.1f ms, ratio %.2fx (goal <= %gx): not judged\n", name, m * 1e3, against,
        e * 1e3, m / e, goal }'
  fi
}

cpus_of() { if [ -n "$1" ]; then echo "taskset -c $1"; fi; }
echo "Machine: $(nproc) CPUs; whole processes, $ROUNDS alternating rounds of $RUNS runs of each"
for cpus in "" 0 0,1; do
  if [ -n "$cpus" ] && { [ -z "$(type -P taskset)" ] || ! taskset -c "$cpus" true 2>/dev/null; }; then
    echo "CPUs $cpus: taskset cannot hold the process there; skipped"
    continue
  fi
  on=$(cpus_of "$cpus")
  echo
  if [ -n "$cpus" ]; then echo "taskset -c $cpus:"; else echo "All CPUs:"; fi
  {
    read -r batch_w batch_c
    read -r io_w io_c
    read -r lean_w lean_c
    read -r print_w print_c
    read -r gedcom_w gedcom_c
    read -r replace_w replace_c
  } < <(medians "$on $MERLIX $WORK/db $ALL --output $WORK/o.txt" \
    "$on $IO $WORK/db $WORK/batch.txt $WORK/io.txt" \
    "$on $LEAN $WORK/db 1 32767 $WORK/l.txt" \
    "$on $MERLIX $WORK/db $ALL --print --printer $WORK/p.txt" \
    "$on $MERLIX $WORK/db --gedcom $WORK/g.ged" \
    "$on $IO --replace $WORK/db $WORK/export.ged $WORK/r.ged")
  # On all CPUs the batch is held to the I/O limit; on one and two CPUs, and for its CPU time,
  # to the lean single-threaded formatter under the same taskset.
  if [ -z "$cpus" ]; then
    verdict "batch to a file, wall" "$batch_w" "$io_w" 1.5 "I/O limit"
  else
    awk -v m="$batch_w" -v e="$io_w" 'BEGIN { printf "  %-44s %8.1f ms, I/O limit %8.1f ms, ratio %.2fx (no goal)\n",
      "batch to a file, wall", m * 1e3, e * 1e3, m / e }'
  fi
  awk -v m="$lean_w" -v e="$io_w" 'BEGIN { printf "  %-44s %8.1f ms, I/O limit %8.1f ms, ratio %.2fx (no goal)\n",
    "lean formatter, wall (the yardstick)", m * 1e3, e * 1e3, m / e }'
  lean_verdict "batch to a file, CPU time" "$batch_c" "$lean_c" 1.0 "lean formatter"
  case "$cpus" in
    0) lean_verdict "batch to a file, one CPU" "$batch_w" "$lean_w" 1.0 "lean formatter" ;;
    0,1) lean_verdict "batch to a file, two CPUs" "$batch_w" "$lean_w" 0.7 "lean formatter" ;;
  esac
  verdict "--print --printer FILE batch, wall" "$print_w" "$batch_w" 1.15 "--output batch"
  verdict "--print --printer FILE batch, CPU" "$print_c" "$batch_c" 1.15 "--output batch"
  verdict "GEDCOM export, wall" "$gedcom_w" "$replace_w" 1.25 "replaced whole"
done

echo
echo "PDF of $PDF_WORKSHEETS worksheets on A4 ($PDF_ROUNDS alternating rounds of $PDF_RUNS runs of each):"
PDF_RINS="--rin 1-$PDF_WORKSHEETS"
if [ -x "$CAIRO" ]; then
  # The yardstick draws the pages the program prints to a file.
  "$MERLIX" "$WORK/db" $PDF_RINS --print --printer "$WORK/sheets.txt"
  for cpus in "" 0; do
    if [ -n "$cpus" ] && { [ -z "$(type -P taskset)" ] || ! taskset -c "$cpus" true 2>/dev/null; }; then
      echo "  taskset -c $cpus: taskset cannot hold the process there; skipped"
      continue
    fi
    on=$(cpus_of "$cpus")
    {
      read -r pdf_w pdf_c
      read -r cairo_w cairo_c
    } < <(ROUNDS=$PDF_ROUNDS RUNS=$PDF_RUNS medians "$on $MERLIX $WORK/db $PDF_RINS --print --printer pdf:$WORK/m.pdf --paper a4" \
      "$on $CAIRO $WORK/sheets.txt $WORK/c.pdf")
    if [ -n "$cpus" ]; then
      verdict "PDF, taskset -c $cpus, wall" "$pdf_w" "$cairo_w" 1.2 "cairo once"
    elif [ "$(nproc)" -ge 4 ]; then
      verdict "PDF, all CPUs, wall" "$pdf_w" "$cairo_w" 0.5 "cairo once"
    else
      awk -v m="$pdf_w" -v e="$cairo_w" 'BEGIN { printf "  %-44s %8.1f ms, cairo once %8.1f ms, ratio %.2fx (no goal below four CPUs)\n",
        "PDF, all CPUs, wall", m * 1e3, e * 1e3, m / e }'
    fi
    echo "    CPU time: PDF $(awk -v c="$pdf_c" 'BEGIN { printf "%.1f", c * 1e3 }') ms," \
      "cairo once $(awk -v c="$cairo_c" 'BEGIN { printf "%.1f", c * 1e3 }') ms"
  done
else
  echo "  $CAIRO is missing (make bench builds it): the PDF's time not measured"
fi
rm -f "$WORK/m.pdf"
if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f %M "$MERLIX" "$WORK/db" $PDF_RINS --print --printer "pdf:$WORK/m.pdf" --paper a4 2>&1 >/dev/null | tail -n 1)
  awk -v k="$peak" 'BEGIN { printf "  %-44s %8.1f MB (goal <= 64 MB): %s\n", "PDF, peak memory (resident)", k / 1024,
    k / 1024 <= 64 ? "met" : "MISSED" }'
else
  "$MERLIX" "$WORK/db" $PDF_RINS --print --printer "pdf:$WORK/m.pdf" --paper a4
  echo "  /usr/bin/time is not installed: the PDF's peak memory not measured"
fi
if [ -n "$(type -P qpdf)" ]; then
  qpdf --object-streams=generate "$WORK/m.pdf" "$WORK/streams.pdf" || [ $? -eq 3 ]
  awk -v m="$(stat -c %s "$WORK/m.pdf")" -v e="$(stat -c %s "$WORK/streams.pdf")" 'BEGIN {
    printf "  %-44s %8d bytes, qpdf %8d bytes, ratio %.2fx (goal <= 1.1x): %s\n", "PDF file size", m, e, m / e,
      m / e <= 1.1 ? "met" : "MISSED" }'
else
  echo "  qpdf is not installed: the PDF's size not measured"
fi

echo
echo "Search"
# In the process (merlix_bench): the search is made from its form only, with no command line to
# time it by. The same pattern search on a NAME2.DAT of several hundred MB and on the benchmark's.
if [ -x "$BUILD/merlix_bench" ]; then
  "$BUILD/merlix_bench" --benchmark_filter='^BM_PatternSearchLargeNameFile' >"$WORK/search.txt" 2>&1 || true
  awk '$1 == "pattern" && $2 == "search," {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+x$/) { ratio = $i; sub(/x$/, "", ratio) }
    for (i = 1; i <= NF; i++) if ($i == "ms") { times[++n] = $(i - 1) }
    found = 1
    printf "  %-44s %8.3f ms, benchmark NAME2.DAT %8.3f ms, ratio %.2fx (goal <= 1.1x): %s\n",
      "search, NAME2.DAT of 320 MiB", times[1], times[2], ratio, ratio <= 1.1 ? "met" : "MISSED" }
    END { if (!found) print "  the search benchmark gave no figure: not measured" }' "$WORK/search.txt"
else
  echo "  $BUILD/merlix_bench is missing (make bench builds it): not measured"
fi
