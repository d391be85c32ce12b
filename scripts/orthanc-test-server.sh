#!/usr/bin/env bash
# A throw-away Orthanc PACS for the tests that send exams over DICOM.
#
#   orthanc-test-server.sh start DIR   writes a configuration into DIR (an empty or new
#                                      directory), starts Orthanc with its storage in DIR on a
#                                      free DICOM port and a free HTTP port, waits until it
#                                      answers, and prints the settings the tests read as
#                                      "export NAME=value" lines
#   orthanc-test-server.sh stop DIR    stops the server of DIR (DIR itself is left to the caller)
#
# The server checks the called AE title (a wrong one is rejected at association), stores from
# any calling AE title, and answers its REST API without authentication to this machine only.
# (Its DICOM port listens on every interface: Orthanc has no setting to bind it to one.)
# It holds nothing but what the tests send and lives only as long as the test run.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2
aet=ORVIATESTPACS

orthanc=$(command -v Orthanc || true)
[ -n "$orthanc" ] || { [ -x /usr/sbin/Orthanc ] && orthanc=/usr/sbin/Orthanc; }

# True when something on this machine accepts connections on TCP port $1.
port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port between 20000 and 59999 that nothing listens on now.
free_port() {
  local candidate
  for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 40000))
    if ! port_in_use "$candidate"; then echo "$candidate"; return 0; fi
  done
  return 1
}

# True when the REST API of the server answers on port $1.
http_answers() {
  if command -v curl >/dev/null 2>&1; then
    curl -s -f -o /dev/null --max-time 2 "http://127.0.0.1:$1/system"
  else
    port_in_use "$1"
  fi
}

case "$action" in
start)
  if [ -z "$orthanc" ]; then
    echo "orthanc-test-server: Orthanc is not installed" >&2
    exit 1
  fi
  mkdir -p "$dir/storage"
  dir=$(cd "$dir" && pwd)
  # A port chosen free can be taken by someone else before Orthanc binds it: a few tries.
  for attempt in 1 2 3; do
    dicom_port=$(free_port) && http_port=$(free_port) || {
      echo "orthanc-test-server: no free port found" >&2
      exit 1
    }
    [ "$dicom_port" != "$http_port" ] || continue
    cat >"$dir/orthanc.json" <<EOF
{
  "Name" : "ORVIA test PACS",
  "StorageDirectory" : "$dir/storage",
  "IndexDirectory" : "$dir/storage",
  "Plugins" : [],
  "ConcurrentJobs" : 1,
  "HttpServerEnabled" : true,
  "HttpPort" : $http_port,
  "RemoteAccessAllowed" : false,
  "AuthenticationEnabled" : false,
  "DicomServerEnabled" : true,
  "DicomAet" : "$aet",
  "DicomCheckCalledAet" : true,
  "DicomPort" : $dicom_port,
  "DicomAlwaysAllowEcho" : true,
  "DicomAlwaysAllowStore" : true,
  "DicomCheckModalityHost" : false,
  "DicomScpTimeout" : 30,
  "SaveJobs" : false,
  "OverwriteInstances" : false
}
EOF
    rm -f "$dir/orthanc.pid"
    # setsid: the server outlives this script and ignores the terminal's signals.
    setsid "$orthanc" "$dir/orthanc.json" >"$dir/orthanc.log" 2>&1 </dev/null &
    echo $! >"$dir/orthanc.pid"
    up=0
    for _ in $(seq 1 100); do
      if ! kill -0 "$(cat "$dir/orthanc.pid")" 2>/dev/null; then break; fi
      if http_answers "$http_port" && port_in_use "$dicom_port"; then up=1; break; fi
      sleep 0.2
    done
    if [ "$up" -eq 1 ]; then
      echo "export ORVIA_TEST_PACS_HOST='127.0.0.1'"
      echo "export ORVIA_TEST_PACS_PORT='$dicom_port'"
      echo "export ORVIA_TEST_PACS_AET='$aet'"
      echo "export ORVIA_TEST_PACS_HTTP='http://127.0.0.1:$http_port'"
      exit 0
    fi
    "$0" stop "$dir" || true
    echo "orthanc-test-server: attempt $attempt failed:" >&2
    tail -n 5 "$dir/orthanc.log" >&2 || true
  done
  exit 1
  ;;
stop)
  if [ -f "$dir/orthanc.pid" ]; then
    pid=$(cat "$dir/orthanc.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/orthanc.pid"
  fi
  ;;
*)
  usage
  ;;
esac
