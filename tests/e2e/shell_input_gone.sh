# The terminal goes away while the program waits for a key and the hang-up signal is blocked:
# the program still ends, with status 129, instead of spinning for ever.
source "$(dirname "$0")/lib/journey.bash"
DB=$(copy_sample db)
cleanup_spinner() {
  [ -f "$WORK/pid" ] && kill -9 "$(cat "$WORK/pid")" 2>>"$DISCARD" || true
  cleanup
}
trap cleanup_spinner EXIT
# The shell ignores the hang-up; the program is started with it blocked.
BLOCKED='import os, signal, sys
open(sys.argv[1], "w").write(str(os.getpid()))
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGHUP])
os.execv(sys.argv[2], sys.argv[2:])'
tmx -f /dev/null new-session -d -x 80 -y 25 \
  "sh -c 'trap \"\" HUP; /usr/bin/python3 -c \"\$0\" \"\$1\" \"\$2\" \"\$3\"; echo \$? >\"\$4.tmp\"; mv \"\$4.tmp\" \"\$4\"' '$BLOCKED' '$WORK/pid' '$MERLIX' '$DB' '$WORK/status'"
wait_for "What is the location of the output?"
tmx kill-server
for i in $(seq 150); do
  [ -f "$WORK/status" ] && break
  sleep 0.1
done
[ -f "$WORK/status" ] || { echo "FAIL: the program did not end" >&2; exit 1; }
[ "$(cat "$WORK/status")" = 129 ] || { echo "FAIL: exit status $(cat "$WORK/status"), wanted 129" >&2; exit 1; }
echo ok
