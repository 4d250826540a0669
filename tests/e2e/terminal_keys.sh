#!/usr/bin/env bash
# The real terminal in tmux: box characters arrive as Unicode, keys come back as the program's
# key codes. Arguments: merlix, sample dir, pafbuild, key probe.
set -euo pipefail
probe=${4:-$(dirname "$1")/merlix_keyprobe}
[ -x "$probe" ] || { echo "key probe not found: $probe" >&2; exit 1; }

# The tmux servers' sockets go in a directory of the run's own, removed at the end.
source "$(dirname "$0")/lib/temp.bash"
work=$(mktemp -d)
discard=$work/discard.log  # what is not looked at, kept in the run's own directory
sockets=$(socket_dir "$work")
socket=""
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  if [ -n "$socket" ]; then tmx kill-server >>"$discard" 2>&1 || true; fi
  rm -rf "$work" "$sockets"
}
trap cleanup EXIT

export LANG=C.UTF-8 LC_ALL=C.UTF-8
screen() { tmx capture-pane -p -t keys; }
# Waits until the pane shows the text (a fixed string), or fails after about 10 seconds.
expect() {
  for _ in $(seq 200); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: never saw '$1'; the pane shows:" >&2
  screen >&2
  exit 1
}

# The probe, then its exit status and whether the tty is back in its line-editing modes.
run_probe() {  # run_probe [locale]
  local locale=${1:-C.UTF-8}
  echo "env TERM=tmux-256color LANG=$locale LC_ALL=$locale '$probe'; echo probe-exit=\$?;" \
    "stty -a | grep -Eq '(^| )icanon( |\$)' && stty -a | grep -Eq '(^| )echo( |\$)' && echo tty-restored; sleep 30"
}

# Each run of the probe gets a tmux server of its own: a new session on a server that is still
# shutting down after its last session went fails with "server exited unexpectedly".
runs=0
start_probe() {  # start_probe <columns> <rows> [locale]
  if [ -n "$socket" ]; then tmx kill-server >>"$discard" 2>&1 || true; fi
  runs=$((runs + 1))
  socket="$sockets/keys-$runs"
  tmx new-session -d -s keys -x "$1" -y "$2" "$(run_probe "${3:-}")"
  tmx set-option -t keys -g escape-time 0 >>"$discard" 2>&1 || true
}

start_probe 80 25
expect "ready"
expect "╔═════╗"
expect "║ probe║ ↑↓◄▓─┘"
expect "╚═════╝"
# Colours in the CGA numbering: the box 14 on 7 is bright yellow on white, the screen 7 on 1
# grey on blue.
esc=$'\e'
top_line=$(tmx capture-pane -e -p -t keys | head -1)
case "$top_line" in
  *"${esc}[93m${esc}[47m╔"*"${esc}[37m${esc}[44m"*) ;;
  *) echo "FAIL: wrong colours on the box line: $(printf '%s' "$top_line" | cat -v)" >&2; exit 1 ;;
esac

count=0
# Sends one key (send-keys arguments) and waits for the probe's numbered line with its code.
check() {  # check <code> <send-keys arguments...>
  local code=$1
  shift
  count=$((count + 1))
  tmx send-keys -t keys "$@"
  expect "#$count key $code"
}
check 15104 F1
check 15360 F2
check 17408 F10
check 3840 BTab
check 18432 Up
check 20480 Down
check 19200 Left
check 19712 Right
check 18176 Home
check 20224 End
check 20992 IC
check 21248 DC
check 18688 PPage
check 20736 NPage
check 27 Escape
check 97 a
check 65 A
check 13 Enter
check 8 BSpace
check 9 Tab
check 129 -l "ü"
check 130 -l "é"
check 32512 -l "€"
# A sequence the terminal description does not know gives one extended code, no characters.
check 32512 -H 1b 5b 39 39 7e
check 122 -l "z"
# Flow control and literal-next would freeze the screen or swallow a key; both come through.
check 19 C-s
check 22 C-v
check 17 C-q
if screen | grep -q "key 57"; then
  echo "FAIL: a stray character of a sequence came through" >&2
  screen >&2
  exit 1
fi

# Shrinking the terminal shows a notice; growing it again brings the screen back.
tmx resize-window -t keys -x 60 -y 20
expect "at least 80 columns by 25 rows"
tmx resize-window -t keys -x 80 -y 25
expect "#$count key 17"
if screen | grep -qF "at least 80 columns"; then
  echo "FAIL: the size notice stayed after the terminal grew" >&2
  exit 1
fi

# q ends the probe; the terminal is left as it was found (no box left on the main screen).
tmx send-keys -t keys q
expect "probe-exit=0"
if screen | grep -qF "╔"; then
  echo "FAIL: the probe's screen was not taken away at exit" >&2
  exit 1
fi
expect "tty-restored"

# Ctrl+C ends the run with status 130 and the terminal restored.
start_probe 80 25
expect "ready"
tmx send-keys -t keys C-c
expect "probe-exit=130"
expect "tty-restored"

# A crash signal restores the terminal, then ends the run as the signal would (128 + 11).
start_probe 80 25
expect "ready"
shell_pid=$(tmx list-panes -t keys -F '#{pane_pid}')
probe_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ')
kill -SEGV "$probe_pid"
expect "probe-exit=139"
expect "tty-restored"

# Without a UTF-8 locale the box falls back to ASCII look-alikes.
start_probe 80 25 C
expect "+-----+"
expect "| probe| ^v<#-+"
tmx send-keys -t keys q
expect "probe-exit=0"

# A terminal below 80x25 at start: the size notice and nothing drawn until it is enlarged,
# then the screen as usual.
start_probe 70 20
expect "at least 80 columns by 25 rows"
if screen | grep -qF "ready"; then
  echo "FAIL: the probe drew on a terminal that is too small" >&2
  exit 1
fi
tmx resize-window -t keys -x 80 -y 25
expect "ready"
tmx send-keys -t keys q
expect "probe-exit=0"
echo "terminal keys: all good"
