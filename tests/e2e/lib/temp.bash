# Temporary places of the end-to-end scripts. Work directories come from mktemp -d, so they
# honour TMPDIR; the scripts remove them at exit with everything in them, sockets included.

# A directory for unix sockets: the first argument when a socket path inside it stays short
# (a socket path has room for about a hundred bytes), otherwise a new short one under /tmp,
# which the caller removes as well.
socket_dir() {
  if [ ${#1} -le 80 ]; then echo "$1"; else mktemp -d /tmp/merlix-sockets-XXXXXX; fi
}
