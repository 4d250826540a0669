#!/usr/bin/env bash
# `make deb` builds a package that installs and works: built into a directory of its own,
# unpacked with dpkg-deb, its program gives its version and the same worksheet of the sample
# as the program of the build tree; it holds exactly its files, with the control fields a user's
# apt needs, and lintian finds no error and no warning in it.
# Arguments: the program, the source directory, the build directory, pafbuild, the version.
set -euo pipefail
merlix=$1 source=$2 pafbuild=$4 version=$5
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (make test-deps installs dpkg-dev and lintian)"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The package is built as a user builds it, from the source tree into the test's own directory.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source" deb DEB_BUILD="$work/build-deb" JOBS=2 \
  >"$work/make.log" 2>&1 || { tail -40 "$work/make.log"; fail "make deb"; }
deb=$work/build-deb/merlix_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"

dpkg-deb -x "$deb" "$work/root"
(cd "$work/root" && find . -type f -o -type l | sort) >"$work/files"
diff -u - "$work/files" <<'FILES' || fail "the package's files"
./usr/bin/merlix
./usr/share/bash-completion/completions/merlix
./usr/share/doc/merlix/README.md
./usr/share/doc/merlix/changelog.gz
./usr/share/doc/merlix/copyright
./usr/share/man/man1/merlix.1.gz
FILES
program=$work/root/usr/bin/merlix
if readelf -S "$program" | grep -qE '\.symtab|\.debug_'; then fail "the program is not stripped"; fi

# The unpacked program runs on its own: its version, and a batch worksheet of the sample.
[ "$("$program" --version)" = "merlix $version" ] || fail "--version says $("$program" --version)"
"$pafbuild" "$source/samples/family.txt" "$work/sample" >/dev/null
"$program" "$work/sample" --rin 1-3 --output "$work/packaged.txt"
"$merlix" "$work/sample" --rin 1-3 --output "$work/built.txt"
[ -s "$work/packaged.txt" ] || fail "no worksheet"
cmp "$work/built.txt" "$work/packaged.txt" || fail "the packaged program writes another worksheet"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = merlix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ "$(field Recommends)" = "libcups2, libcairo2, libqpdf29 | libqpdf30, fonts-dejavu-core" ] ||
  fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = gramps ] || fail "Suggests: $(field Suggests)"
# Depends is what the program is linked with, not what it loads when it prints.
depends=$(field Depends)
for package in libc6 libncursesw6 libstdc++6; do
  [[ ", $depends," == *", $package "* ]] || fail "Depends lacks $package: $depends"
done
[[ $depends != *cups* && $depends != *cairo* && $depends != *qpdf* ]] || fail "Depends: $depends"
description=$(field Description)
for words in "Personal Ancestral File 2.x" PAF GEDCOM "research worksheet"; do
  [[ $description == *"$words"* ]] || fail "the description does not say $words"
done

# The version of the manual page and the changelog, and the licence.
zcat "$work/root/usr/share/man/man1/merlix.1.gz" | head -1 | grep -qF "\"Merlix $version\"" ||
  fail "the manual page's version"
[ "$(zcat "$work/root/usr/share/doc/merlix/changelog.gz" | head -1)" = "merlix ($version) unstable; urgency=medium" ] ||
  fail "the changelog's first entry"
copyright=$work/root/usr/share/doc/merlix/copyright
head -1 "$copyright" | grep -qF "copyright-format/1.0" || fail "the copyright file is not machine-readable"
grep -qx "Copyright: .* the Merlix authors" "$copyright" || fail "the copyright line"
grep -qF "Permission is hereby granted, free of charge" "$copyright" || fail "the licence text"
cmp "$source/completions/merlix.bash" "$work/root/usr/share/bash-completion/completions/merlix" ||
  fail "the completion"

TMPDIR="$work" lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
TMPDIR="$work" lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian"
echo "merlix_${version}: files, control fields, program and lintian as expected"
