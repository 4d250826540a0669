# Shared by the shell's journeys: the program in a private tmux server, 80x25, driven by keys.
# Usage: source this with MERLIX SAMPLE_DIR PAFBUILD as $1 $2 $3.
set -euo pipefail
MERLIX=$1
SAMPLE=$2
PAFBUILD=$3
export LANG=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/temp.bash"
WORK=$(mktemp -d)
# What the scripts do not look at goes here, in the run's own directory, never to a device.
DISCARD=$WORK/discard.log
# The private tmux server's socket lives in a directory of the run's own, so it goes with it.
SOCKETS=$(socket_dir "$WORK")
tmx() { tmux -S "$SOCKETS/tmux" "$@"; }
cleanup() {
  tmx kill-server 2>>"$DISCARD" || true
  rm -rf "$WORK" "$SOCKETS"
}
trap cleanup EXIT

die() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  tmx capture-pane -p 2>>"$DISCARD" >&2 || true
  exit 1
}

# A copy of the sample's four database files, so the program's own files land in the
# temporary directory, and a PRINT.DAT or MERLIX.CFG that a run left in the sample stays there.
copy_sample() {
  mkdir -p "$WORK/$1"
  local name
  for name in NAME2.DAT INDIV2.DAT MARR2.DAT NOTES2.DAT; do cp "$SAMPLE/$name" "$WORK/$1/"; done
  echo "$WORK/$1"
}

# A shell in the pane; the program is started from it so its terminal state can be compared.
start_shell() {
  tmx -f /dev/null new-session -d -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
  sleep 0.2
}

# Runs merlix with the arguments in the pane, recording stty before and after, and the status;
# as the command in RUN_AS (say, setpriv and its options) when that is set.
run_merlix() {
  local args=""
  for a in "$@"; do args+=" '$a'"; done
  tmx send-keys "stty -g >'$WORK/stty.before'; ${RUN_AS:-} '$MERLIX'$args; echo \$? >'$WORK/status.tmp'; stty -g >'$WORK/stty.after'; mv '$WORK/status.tmp' '$WORK/status'" Enter
}

screen() { tmx capture-pane -p; }
keys() { tmx send-keys "$@"; }

# Waits until the screen shows the text (fixed string), up to 15 seconds.
wait_for() {
  local i
  for i in $(seq 150); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  die "waited for: $1"
}

# At the starting individual menu: "1.  Know RIN", the RIN typed and the individual confirmed.
know_rin() {
  keys 1
  wait_for "Which RIN?"
  keys "$1" Enter
  wait_for "Is this the individual? (Y/N)"
  keys Y
}

# Waits for the program to end; checks its status and that the terminal is as it was.
expect_exit() {
  local i
  for i in $(seq 150); do
    [ -f "$WORK/status" ] && break
    sleep 0.1
  done
  [ -f "$WORK/status" ] || die "the program did not end"
  [ "$(cat "$WORK/status")" = "$1" ] || die "exit status $(cat "$WORK/status"), wanted $1"
  cmp -s "$WORK/stty.before" "$WORK/stty.after" || die "terminal settings not restored"
}
