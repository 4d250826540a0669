#!/usr/bin/env bash
# Runs every fuzz target for a bounded time: run.sh BUILD_DIR SECONDS. Each target starts from
# its corpus of earlier runs, its seeds and the inputs of earlier findings (fuzz/regressions/),
# and stops at the first crash, hang, leak or sanitizer report, which it leaves in
# BUILD_DIR/fuzz/findings/TARGET/. Prints each target's executions, coverage and findings;
# fails when any target found something.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in worksheet configuration rin_list dates soundex names; do
  corpus=$build/fuzz/corpus/$target
  findings=$build/fuzz/findings/$target
  log=$build/fuzz/$target.log
  mkdir -p "$corpus" "$findings"
  inputs=("$corpus" "$build/fuzz/seeds/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then inputs+=("$root/fuzz/regressions/$target"); fi
  # A worksheet is bounded but may be long; a unit that takes 30 s is reported as a hang.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1; then
    found=none
  else
    found="$(ls "$findings" | tr '\n' ' ')"
    status=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  units=$(find "$corpus" -type f | wc -l)
  printf '%-14s %10s executions  coverage %5s edges  %6s features  corpus %5s  findings: %s\n' \
    "$target" "${executions:-?}" "${coverage:-?}" "${features:-?}" "$units" "$found"
  if [ "$found" != none ]; then tail -n 60 "$log"; fi
done
exit $status
