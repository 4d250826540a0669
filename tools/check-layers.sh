#!/usr/bin/env bash
# Lists every include in src/ that goes against the layers, and every header outside
# src/platform that is not one of the C++ standard library's (POSIX, ncurses, CUPS, C headers);
# exits 1 when there is any. The build refuses most of these too (each library sees only the
# headers of the libraries it links); this check reads the sources alone, so it also runs
# before anything is built.
#
# The arrows: platform at the bottom; database -> platform; screen -> platform;
# search -> database, screen, platform; worksheet -> database, platform; gedcom -> database,
# platform; run -> worksheet, database, platform; shell -> all of them.
# platform/linux (the Linux side of the platform) is included only by itself and by the
# files that put the program together. The memory file system (tests/support) is for the tests
# and the fuzz targets: nothing in src/ includes it.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include besides itself.
declare -A allowed=(
  [platform]="platform"
  [platform/linux]="platform/linux platform"
  [database]="database platform"
  [screen]="screen platform"
  [search]="search database screen platform"
  [worksheet]="worksheet database platform"
  [gedcom]="gedcom database platform"
  [run]="run worksheet database platform"
  [shell]="shell run gedcom search worksheet database screen platform"
)

# The files that put the program together: they may include everything.
startup=(src/shell/main.cpp src/shell/interactive.cpp)

# "file include" pairs allowed against the arrows for a while; none today.
temporary=()

# The layer a path below src/ belongs to, in $layer: platform/linux/x.h -> platform/linux,
# database/x.h -> database, x.h -> nothing.
layer_of() {
  case $1 in
    platform/linux/*) layer=platform/linux ;;
    */*) layer=${1%%/*} ;;
    *) layer="" ;;
  esac
}

declare -A temporary_used=()
is_temporary() {
  local entry
  for entry in "${temporary[@]}"; do
    if [[ $entry == "$1 $2" ]]; then
      temporary_used[$entry]=1
      return 0
    fi
  done
  return 1
}

is_startup() {
  local file
  for file in "${startup[@]}"; do [[ $file == "$1" ]] && return 0; done
  return 1
}

problems=0
report() {
  echo "$1:$2: $3"
  problems=$((problems + 1))
}

while IFS= read -r file; do
  layer_of "${file#src/}"
  from=$layer
  if [[ -z $from || -z ${allowed[$from]+set} ]]; then
    report "$file" 1 "not in a folder of the layers (platform, platform/linux, database, screen, search, worksheet, gedcom, run, shell)"
    continue
  fi
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]}
      layer_of "$name"
      to=$layer
      if [[ $name == *memory_file_system.h ]]; then
        report "$file" "$line" "\"$name\": the memory file system is for the tests and the fuzz targets only"
      elif [[ -z $to || -z ${allowed[$to]+set} ]]; then
        report "$file" "$line" "\"$name\" is not written from src/ (folder/header.h)"
      elif ! is_startup "$file" && [[ " ${allowed[$from]} " != *" $to "* ]] && ! is_temporary "$file" "$name"; then
        report "$file" "$line" "\"$name\": $from may not include $to"
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      name=${BASH_REMATCH[1]}
      # The C++ standard library's headers have neither a directory nor a suffix.
      if [[ $from != platform && $from != platform/linux && $name == *[./]* ]] && ! is_temporary "$file" "$name"; then
        report "$file" "$line" "<$name> outside src/platform (only the C++ standard library here)"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

for entry in "${temporary[@]}"; do
  [[ -n ${temporary_used[$entry]+set} ]] || echo "check-layers: temporary entry no longer needed: $entry" >&2
done
if ((problems > 0)); then
  echo "check-layers: $problems problem(s)" >&2
  exit 1
fi
echo "check-layers: every include follows the layers"
