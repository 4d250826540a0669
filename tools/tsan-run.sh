#!/usr/bin/env bash
# The program of a ThreadSanitizer build (make tsan) on the runs that use several threads: a
# long run to a file, to a printer file and to a PDF, and a GEDCOM export, on the benchmark database and
# on a database whose name links point past the end of a short NAME2.DAT (inside its first
# page). TSAN_OPTIONS makes any report end the program with 66, which fails this script.
set -euo pipefail
BUILD=${1:?usage: tsan-run.sh BUILD}
BUILD=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/merlix-tsan.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

"$BUILD/merlix_benchdb" 1 6000 "$WORK/bench" >/dev/null

# 600 people sharing a few names, whose second and third given names link to slots past the
# end of NAME2.DAT but within its first 4 KiB, a few slots met by many worksheets at once.
{
  for rin in $(seq 1 600); do
    printf 'person %d\n name Given%d /Surname%d/\n sex M\n set given2 %d\n set given3 %d\n' \
      "$rin" $((rin % 5)) $((rin % 3)) $((60 + rin % 7)) $((120 + rin % 60))
  done
} >"$WORK/short.txt"
mkdir "$WORK/short"
"$BUILD/pafbuild" "$WORK/short.txt" "$WORK/short" >/dev/null

for db in bench short; do
  "$BUILD/merlix" "$WORK/$db" --rin 1-600 --output "$WORK/$db.txt"
  "$BUILD/merlix" "$WORK/$db" --rin 1-600 --print --printer "$WORK/$db.prn"
  (cd "$WORK" && "$BUILD/merlix" "$WORK/$db" --gedcom "$db.ged")
  "$BUILD/merlix" "$WORK/$db" --rin 1-600 --print --printer "pdf:$WORK/$db.pdf"
  echo "$db: no report"
done
