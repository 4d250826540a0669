#!/usr/bin/env bash
# The bash completion, sourced into a bash of its own: registered for merlix; every option of
# `merlix --help` and no other; the values of --paper, --printer-format and --encoding, also
# after "="; pdf:, cups and the CUPS queues for --printer, with files after pdf:; files for the
# file options; directories for the database. Then lines completed by an interactive bash in
# tmux, which splits the words at : and = itself.
# Arguments: the program, the source directory (the rest are not used). Needs tmux.
set -euo pipefail
merlix=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-completion.XXXXXX")
source "$source/tests/e2e/lib/temp.bash"
sockets=$(socket_dir "$work")
tmx() { tmux -S "$sockets/tmux" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work" "$sockets"' EXIT

mkdir -p "$work/files/paf" "$work/files/pdfs" "$work/bin"
touch "$work/files/family.pdf" "$work/files/rins.txt"
# The CUPS queues come from lpstat; this one knows two and never asks a scheduler.
printf '#!/bin/sh\n[ "$1" = -e ] && printf "LASER\\nDOTS\\n"\n' >"$work/bin/lpstat"
chmod +x "$work/bin/lpstat"

# The options of --help: each line of its tables that begins with one.
"$merlix" --help | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' | sort -u >"$work/help-options"

cd "$work/files"
PATH=$work/bin:$PATH bash --norc --noprofile -s "$source/completions/merlix.bash" "$work" <<'SCRIPT'
set -u
source "$1"
work=$2
failures=0
# complete WORD... : what the completion offers for the last word, sorted, one a line.
complete_words() {
  COMP_WORDS=(merlix "$@")
  COMP_CWORD=$#
  COMP_LINE="merlix $*" COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _merlix
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect() {
  local wanted=$1
  shift
  local got
  got=$(complete_words "$@" | tr '\n' ' ')
  if [ "$got" != "$wanted" ]; then
    echo "FAILED: merlix $* -> \"$got\", expected \"$wanted\"" >&2
    failures=$((failures + 1))
  fi
}

[[ $(complete -p merlix) == "complete -F _merlix merlix" ]] || { echo "FAILED: complete -p merlix" >&2; failures=$((failures + 1)); }
complete_words -- >"$work/offered-options"
diff -u "$work/help-options" "$work/offered-options" >&2 || { echo "FAILED: the options differ from --help" >&2; failures=$((failures + 1)); }

# Bash splits a word at = and : (COMP_WORDBREAKS), so these come as several words.
expect "--paper " --pa
expect "a4 a5 legal letter " --paper ""
expect "legal letter " --paper l
expect "legal letter " --paper = l
expect "a4 a5 legal letter " --paper =
expect "pdf raw " --printer-format ""
expect "utf-8 " --encoding u
expect "cp437 utf-8 " --encoding =
# Where = does not split a word, the value is completed with its option.
expect "--encoding=cp437 --encoding=utf-8 " --encoding=
expect "cups cups:DOTS cups:LASER pdf: " --printer ""
expect "cups cups:DOTS cups:LASER " --printer cu
expect "DOTS LASER " --printer cups :
expect "family.pdf paf pdfs rins.txt " --printer pdf :
expect "pdfs " --printer pdf : pdfs
expect "family.pdf " --printer = pdf : f
expect "family.pdf paf pdfs rins.txt " --output ""
expect "rins.txt " --rin-file r
expect "rins.txt " --gedcom r
expect "paf pdfs " ""
expect "paf pdfs " --print ""
expect "pdfs " --rin 1 pd
expect "paf " --drive D = pa
expect "" --rin ""
exit $((failures > 0))
SCRIPT

# The same in an interactive bash in tmux, which splits the words itself: Tab completes the line.
printf 'PS1="$ "\nPATH=%q:$PATH\nsource %q\n' "$work/bin" "$source/completions/merlix.bash" >"$work/rc"
tmx -f /dev/null new-session -d -x 80 -y 25 -c "$work/files" "bash --rcfile $(printf %q "$work/rc") -i"
# Keys typed before the first prompt would be echoed in front of it.
for i in $(seq 150); do
  tmx capture-pane -p | grep -qx '\$' && break
  sleep 0.1
done
# typed KEYS... EXPECTED: the line after the keys (a Tab among them) shows EXPECTED.
typed() {
  local expected=${*: -1} i
  tmx send-keys "${@:1:$#-1}"
  for i in $(seq 150); do
    tmx capture-pane -p | grep -qxF "\$ $expected" && break
    sleep 0.1
  done
  tmx capture-pane -p | grep -qxF "\$ $expected" || {
    tmx capture-pane -p >&2
    echo "FAILED: the line is not \"$expected\"" >&2
    exit 1
  }
  # The line is kept as a comment, so the next one starts afresh.
  tmx send-keys C-a '# ' Enter
}
typed 'merlix --printer pdf:fa' Tab 'merlix --printer pdf:family.pdf'
typed 'merlix --printer p' Tab fa Tab 'merlix --printer pdf:family.pdf'
typed 'merlix --printer cups:L' Tab 'merlix --printer cups:LASER'
typed 'merlix --encoding=u' Tab 'merlix --encoding=utf-8'
typed 'merlix --drive D=pa' Tab 'merlix --drive D=paf/'
typed 'merlix pa' Tab 'merlix paf/'
echo "the completion offers what --help lists"
