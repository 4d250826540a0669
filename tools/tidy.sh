#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over our own C++ files, using the compile commands
# of a configured build tree, and lists each finding once (a header's findings come once per
# file that includes it). Exits 1 when there is any finding.
# Usage: tools/tidy.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy: $build/compile_commands.json is missing; configure the build first (make build)" >&2
  exit 2
fi
if [[ -z $(type -P run-clang-tidy) ]]; then
  echo "tidy: run-clang-tidy is missing; bash tools/ensure-packages.sh lint installs it" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-tidy.XXXXXX")
trap 'rm -rf "$work"' EXIT
output=$work/findings
# run-clang-tidy's exit status says little (it is 1 for any warning in some versions); the
# findings themselves decide.
run-clang-tidy -p "$build" -j "$jobs" -quiet "$PWD/(src|tests|tools|bench)/" >"$output" 2>"$work/errors" || true

# Warnings with their place, relative to the source tree, each once; headers reached through
# the build tree's include roots are named by their file in src/.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$output" |
  grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error): ' |
  while IFS=: read -r file line column message; do
    echo "$(realpath --relative-to=. "$file"):$line:$column:$message"
  done | sort -u || true)

if [[ -z $findings ]]; then
  echo "tidy: no findings"
  exit 0
fi
echo "$findings"
echo
echo "tidy: $(wc -l <<<"$findings") finding(s):"
grep -oE '\[[a-zA-Z0-9.,-]+\]$' <<<"$findings" | sort | uniq -c | sort -rn
exit 1
