#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests of the server backend.
#
#   pg-test-server.sh start DIR   creates a cluster in DIR (an empty or new directory), starts it
#                                 listening only on a unix socket in DIR, and prints the settings
#                                 the tests read as "export NAME=value" lines
#   pg-test-server.sh stop DIR    stops the server of DIR (DIR itself is left to the caller)
#
# The cluster trusts every local connection and its superuser is "orvia": it holds nothing but
# the tests' own databases and lives only as long as the test run. initdb refuses to run as
# root, so under root (CI containers) the server runs as the unprivileged user "nobody".
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2
port=${ORVIA_TEST_PG_PORT:-55432}
superuser=orvia

# The server's programs: on PATH, else the newest version Debian installed.
bindir=""
if command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1; then
  bindir=$(dirname "$(command -v pg_ctl)")
else
  for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then bindir=$candidate; break; fi
  done
fi
if [ -z "$bindir" ]; then
  echo "pg-test-server: no PostgreSQL server programs (initdb, pg_ctl) found" >&2
  exit 1
fi

# Runs a server program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$dir"
    # The owner must be able to reach DIR through every parent (mktemp's are private to root).
    parent=$dir
    while [ "$parent" != "/" ]; do
      parent=$(dirname "$parent")
      if ! runuser -u nobody -- test -x "$parent"; then chmod o+x "$parent"; fi
    done
  fi
  as_owner "$bindir/initdb" --pgdata="$dir/data" --username="$superuser" --auth=trust \
    --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  # No TCP at all: the tests reach the server through the socket in DIR, so no port of the
  # machine is taken and parallel runs never meet.
  as_owner "$bindir/pg_ctl" --pgdata="$dir/data" --log="$dir/server.log" --wait --silent \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off -c full_page_writes=off" \
    start || {
    cat "$dir/server.log" >&2
    exit 1
  }
  echo "export ORVIA_TEST_PG_HOST='$dir'"
  echo "export ORVIA_TEST_PG_PORT='$port'"
  echo "export ORVIA_TEST_PG_USER='$superuser'"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" --pgdata="$dir/data" --wait --silent --mode=fast stop
  fi
  ;;
*)
  usage
  ;;
esac
