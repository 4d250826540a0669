#!/usr/bin/env bash
# Writes what the Debian package carries besides the program: the machine-readable copyright
# file (from LICENSE), changelog.gz (CHANGES.md in the form of a Debian changelog) and the
# compressed manual page. Compressed with -n, so the same sources give the same bytes.
# Usage: deb-docs.sh SOURCE_DIR MANUAL_PAGE OUT_DIR "NAME <ADDRESS>"
set -euo pipefail
source_dir=$1 manual=$2 out=$3 maintainer=$4
mkdir -p "$out"

{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: merlix"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")"
  echo "License: Expat"
  # The licence text after its copyright line, each line indented and an empty one a dot.
  sed '1,/^Copyright (c) /d' "$source_dir/LICENSE" | sed '/./,$!d' | sed 's/^$/./; s/^/ /'
} >"$out/copyright"

# "## 1.0.0 (2027-01-04)" opens a version, "- " an item, an indented line goes on with it.
entries() {
  local line version="" date=""
  close() {
    [ -n "$version" ] && printf '\n -- %s  %s\n\n' "$maintainer" "$(date -u -R -d "$date 00:00")"
    return 0
  }
  while IFS= read -r line; do
    if [[ $line =~ ^##\ ([0-9][^ ]*)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
      close
      version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]}
      printf 'merlix (%s) unstable; urgency=medium\n\n' "$version"
    elif [ -n "$version" ] && [[ $line == "- "* ]]; then
      printf '  * %s\n' "${line#- }"
    elif [ -n "$version" ] && [[ $line == "  "* ]]; then
      printf '    %s\n' "${line#  }"
    fi
  done <"$source_dir/CHANGES.md"
  close
}
entries | sed '$d' | gzip -9n >"$out/changelog.gz"

gzip -9n <"$manual" >"$out/merlix.1.gz"
