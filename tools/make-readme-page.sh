#!/usr/bin/env bash
# Makes doc/worksheet-page.png, the page the README shows: the first page of RIN 1's worksheet
# of the sample database, printed into a PDF on A4 by the program itself with the default
# printer settings and drawn by pdftoppm (poppler-utils).
# Usage: tools/make-readme-page.sh [BUILD_DIR]   (default: build; `make program` first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-page-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A copy of the sample, so that no MERLIX.CFG of its directory changes the page.
cp "$build"/sample/*.DAT "$work/"
"$build/merlix" "$work" --rin 1 --print --paper a4 --printer "pdf:$work/sample.pdf"
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$work/sample.pdf" "$work/page"
mv "$work/page.png" doc/worksheet-page.png
echo "doc/worksheet-page.png: $(pdfinfo "$work/sample.pdf" | grep -E '^(Pages|Page size):' | tr -s ' ' | paste -sd ' ')"
