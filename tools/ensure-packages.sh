#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how to. With the argument
# "test" also the two outside programs that judge the GEDCOM export (GRAMPS and Gedcom.pm), with
# "bench" those of `make bench`, with "fuzz" those of the fuzz targets (clang and its libFuzzer
# runtime), with "lint" clang-format and clang-tidy, with "deb" dpkg-shlibdeps for `make deb`.
# The test set includes lintian and dpkg-dev for the test of the Debian package.
set -euo pipefail
# Usage: ensure-packages.sh [test|bench|fuzz|lint|deb]
packages=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux locales
  libcups2-dev cups-daemon cups-client cups-ppdc libcairo2-dev fonts-dejavu-core poppler-utils libqpdf-dev qpdf)
if [ "${1:-}" = lint ]; then
  packages=(clang-format clang-tidy)
fi
if [ "${1:-}" = test ]; then packages+=(gramps libgedcom-perl dpkg-dev lintian); fi
if [ "${1:-}" = bench ]; then packages+=(strace hyperfine); fi
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi
if [ "${1:-}" = deb ]; then packages+=(dpkg-dev); fi
missing=()
for p in "${packages[@]}"; do
  # An unknown package is one that is missing: dpkg-query's complaint is no status.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>&1 || true)
  [[ $status == *"install ok installed"* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # apt-get's progress is shown only when it fails.
  log=$(mktemp "${TMPDIR:-/tmp}/merlix-packages.XXXXXX")
  trap 'rm -f "$log"' EXIT
  apt-get install -y -qq "${missing[@]}" >"$log" || { cat "$log" >&2; exit 1; }
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
