# Printing to a CUPS queue from the menus: a refusing queue gives the printer message, and after
# the queue accepts again and a key the whole worksheet arrives once, byte for byte what a
# printer file receives; Escape at the message gives up the worksheet. The scheduler is a
# private one, started and stopped here, reached through its socket only.
source "$(dirname "$0")/lib/journey.bash"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

CUPS_DIR=$WORK/cupsd
CUPSD_PID=
stop_cupsd() {
  if [ -n "$CUPSD_PID" ]; then kill "$CUPSD_PID" 2>>"$DISCARD" || true; wait "$CUPSD_PID" 2>>"$DISCARD" || true; fi
  rm -rf "$CUPS_DIR"
}
trap 'stop_cupsd; cleanup' EXIT

[ -n "$(type -P cupsd)" ] || PATH=$PATH:/usr/sbin:/sbin
mkdir -p "$CUPS_DIR" "$CUPS_DIR"/{conf,bin/backend,bin/filter,bin/daemon,cache,state,spool,tmp,log,out}
chmod 0755 "$CUPS_DIR" "$CUPS_DIR"/bin "$CUPS_DIR"/bin/backend "$CUPS_DIR"/bin/daemon "$CUPS_DIR"/conf
ln -s /usr/lib/cups/daemon/cups-exec "$CUPS_DIR/bin/daemon/cups-exec"
install -m 0700 "$SOURCE_DIR/tests/support/capture-backend" "$CUPS_DIR/bin/backend/capture"
{
  echo "ServerRoot $CUPS_DIR/conf"; echo "CacheDir $CUPS_DIR/cache"; echo "StateDir $CUPS_DIR/state"
  echo "RequestRoot $CUPS_DIR/spool"; echo "ServerBin $CUPS_DIR/bin"; echo "TempDir $CUPS_DIR/tmp"
  echo "AccessLog $CUPS_DIR/log/access_log"; echo "ErrorLog $CUPS_DIR/log/error_log"
  echo "PageLog $CUPS_DIR/log/page_log"; echo "DataDir /usr/share/cups"; echo "FileDevice No"
  if [ "$(id -u)" -eq 0 ]; then
    echo "SystemGroup root"
  else
    echo "User $(id -un)"; echo "Group $(id -gn)"; echo "SystemGroup $(id -gn)"
  fi
} >"$CUPS_DIR/conf/cups-files.conf"
cat >"$CUPS_DIR/conf/cupsd.conf" <<CONF
Listen $SOCKETS/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultShared No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cupsd -f -c "$CUPS_DIR/conf/cupsd.conf" -s "$CUPS_DIR/conf/cups-files.conf" </dev/null >"$CUPS_DIR/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
export CUPS_SERVER=$SOCKETS/cups.sock
for i in $(seq 150); do lpstat -r >>"$DISCARD" 2>&1 && break; sleep 0.1; done
lpstat -r >>"$DISCARD" 2>&1 || die "private cupsd did not start: $(cat "$CUPS_DIR"/log/*)"
CAPTURE=$CUPS_DIR/out/sheet.bin
lpadmin -p sheet -v "capture:$CAPTURE" -E || die "lpadmin failed"

# Waits until the queue has printed everything.
wait_idle() {
  for i in $(seq 150); do [ -z "$(lpstat -o sheet 2>>"$DISCARD")" ] && return 0; sleep 0.1; done
  die "the queue did not finish"
}
completed() { lpstat -W completed -o sheet | grep -c . || true; }

DB=$(copy_sample db)
"$MERLIX" "$DB" --rin 1 --print --printer "$WORK/expected.prn" || die "batch printing to a file failed"

cupsreject sheet
start_shell
run_merlix --printer cups:sheet "$DB"
wait_for "What is the location of the output?"
keys 2
wait_for "Present values:"
keys 0
wait_for "Identify Starting Individual"
know_rin 1
wait_for "The printer is not on.  Turn it on and hit any key to continue."
keys x
wait_for "The printer is not on.  Turn it on and hit any key to continue."
[ ! -s "$CAPTURE" ] || die "something was printed while the queue refused jobs"
cupsaccept sheet
keys x
wait_for "Hit <Enter>"
wait_idle
cmp "$WORK/expected.prn" "$CAPTURE" || die "the printed worksheet differs from the printer file"
[ "$(completed)" = 1 ] || die "$(completed) jobs completed, wanted 1"
keys Enter
wait_for "Identify Starting Individual"

# Escape at the message gives the worksheet up.
cupsreject sheet
know_rin 1
wait_for "The printer is not on.  Turn it on and hit any key to continue."
cupsaccept sheet
keys Escape
wait_for "Identify Starting Individual"
sleep 0.5
wait_idle
cmp "$WORK/expected.prn" "$CAPTURE" || die "an abandoned worksheet was printed"
[ "$(completed)" = 1 ] || die "$(completed) jobs completed after Escape, wanted 1"
keys 0
expect_exit 0
echo ok
