#!/usr/bin/env bash
# Makes doc/chart-page.png, the chart the README shows: chart 1 of the pedigree charts of the
# sample database's RIN 1, drawn into a PDF on A4 by the program itself and turned into a
# picture by pdftoppm (poppler-utils).
# Usage: tools/make-readme-chart.sh [BUILD_DIR]   (default: build; `make program` first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-chart-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A copy of the sample in a directory named for it: the charts' heading names the directory.
mkdir "$work/sample"
cp "$build"/sample/*.DAT "$work/sample/"
"$build/merlix" "$work/sample" --chart "$work/charts.pdf" --paper a4
pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$work/charts.pdf" "$work/page"
mv "$work/page.png" doc/chart-page.png
echo "doc/chart-page.png: $(pdfinfo "$work/charts.pdf" | grep -E '^(Pages|Page size):' | tr -s ' ' | paste -sd ' ')"
