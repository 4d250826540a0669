#!/usr/bin/env bash
# `make install` (cmake --install with DESTDIR) installs the program, its manual page and the
# bash completion, nothing else; the version of project() is the one the program, the manual
# page and the header of a GEDCOM export give.
# Arguments: the program, the source directory, the build directory, pafbuild, the version.
set -euo pipefail
merlix=$1 source=$2 build=$3 pafbuild=$4 version=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR=$work/stage cmake --install "$build" --prefix /usr/local --strip >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install"; }
(cd "$work/stage" && find . -type f -o -type l | sort) >"$work/files"
diff -u - "$work/files" <<'FILES' || fail "the installed files"
./usr/local/bin/merlix
./usr/local/share/bash-completion/completions/merlix
./usr/local/share/man/man1/merlix.1
FILES
cmp "$source/completions/merlix.bash" "$work/stage/usr/local/share/bash-completion/completions/merlix" ||
  fail "the completion"

[ "$("$work/stage/usr/local/bin/merlix" --version)" = "merlix $version" ] || fail "--version"
head -1 "$work/stage/usr/local/share/man/man1/merlix.1" | grep -qF "\"Merlix $version\"" ||
  fail "the manual page says $(head -1 "$work/stage/usr/local/share/man/man1/merlix.1")"

"$pafbuild" "$source/samples/family.txt" "$work/sample" >/dev/null
"$merlix" "$work/sample" --gedcom "$work/family.ged"
# The header: the program's name, then its version (the GEDCOM form's 2 VERS comes later).
head -3 "$work/family.ged" | tr -d '\r' >"$work/head"
diff -u - "$work/head" <<HEAD || fail "the GEDCOM header"
0 HEAD
1 SOUR MERLIX
2 VERS $version
HEAD
echo "installed files and version $version as expected"
