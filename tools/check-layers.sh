#!/usr/bin/env bash
# Lists every include in src/ that goes against the layers, every header outside
# src/platform/linux that is not one of the C++ standard library's (POSIX, ncurses, CUPS, cairo,
# C headers), every header of ours written in angle brackets, and every mutable object at
# namespace scope that is not one of the few the signal handlers must reach (the list below);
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

# The program's mutable globals, "file name": the state the one handler of the ending signals and
# the terminal's restore must reach from a signal. Nothing else lives at namespace scope unless
# it is constant.
globals=(
  "src/platform/linux/ending_signals.cpp gEnding"
  "src/platform/linux/live_output.cpp gLive"
  "src/platform/linux/live_temporary.cpp gLive"
  "src/platform/linux/terminal_restore.cpp gRestore"
)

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
      layer_of "$name"
      if [[ -n $layer && -n ${allowed[$layer]+set} ]]; then
        report "$file" "$line" "<$name>: a header of ours is included as \"$name\""
      # The C++ standard library's headers have neither a directory nor a suffix.
      elif [[ $from != platform/linux && $name == *[./]* ]] && ! is_temporary "$file" "$name"; then
        report "$file" "$line" "<$name> outside src/platform/linux (only the C++ standard library here)"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Mutable objects at namespace scope. The code is formatted so that namespace scope starts at
# the first column; a definition there that is not constant, a type, a function or a using is an
# object the whole program shares.
is_listed_global() {
  local entry
  for entry in "${globals[@]}"; do [[ $entry == "$1 $2" ]] && return 0; done
  return 1
}
object_pattern='^((static|inline|thread_local|volatile)[[:space:]]+)*[A-Za-z_][][A-Za-z0-9_:<>,*&[:space:]]*[[:space:]*&]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*(\[[^]]*\])?[[:space:]]*(=[^=]|\{|;)'
not_object='^((static|inline)[[:space:]]+)*(constexpr|const|consteval|constinit[[:space:]]+const)[[:space:]]|^(using|namespace|struct|class|union|enum|template|typedef|extern|friend|return|public|private|protected|case|default|goto|else)([[:space:]]|$)'
while IFS= read -r file; do
  while IFS=: read -r line text; do
    [[ $text =~ $not_object ]] && continue
    [[ $text =~ $object_pattern ]] || continue
    name=${BASH_REMATCH[3]}
    # A function declaration or definition has its parameters before any = { or ;.
    head=${text%%[=\{;]*}
    [[ $head == *"("* ]] && continue
    is_listed_global "$file" "$name" ||
      report "$file" "$line" "\"$name\": a mutable object at namespace scope (not in the list of globals)"
  done < <(grep -n '^[A-Za-z_]' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

for entry in "${temporary[@]}"; do
  [[ -n ${temporary_used[$entry]+set} ]] || echo "check-layers: temporary entry no longer needed: $entry" >&2
done
if ((problems > 0)); then
  echo "check-layers: $problems problem(s)" >&2
  exit 1
fi
echo "check-layers: every include follows the layers"
