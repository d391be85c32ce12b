#!/usr/bin/env bash
# Builds and runs every test. Tests run inside a virtual X server, so the ones that need a
# display (3D views) behave the same on a desktop, on a headless machine and in CI; the
# others draw on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# A throw-away PostgreSQL server for the server-backend variants of the records tests; without
# one those variants are skipped, never failed.
pg_dir=$(mktemp -d)
# A throw-away Orthanc PACS for the sending tests; without one they are skipped, never failed.
pacs_dir=$(mktemp -d)
cleanup() {
  ./scripts/pg-test-server.sh stop "$pg_dir/server" || true
  rm -rf "$pg_dir"
  ./scripts/orthanc-test-server.sh stop "$pacs_dir/server" || true
  rm -rf "$pacs_dir"
}
trap cleanup EXIT
if ./scripts/pg-test-server.sh start "$pg_dir/server" >"$pg_dir/settings"; then
  # shellcheck disable=SC1091
  . "$pg_dir/settings"
else
  echo "No PostgreSQL test server: the server-backend tests are skipped." >&2
fi
if ./scripts/orthanc-test-server.sh start "$pacs_dir/server" >"$pacs_dir/settings"; then
  # shellcheck disable=SC1091
  . "$pacs_dir/settings"
else
  echo "No Orthanc test server: the tests that send to a PACS are skipped." >&2
fi
# -noreset: the server must not reset when a test's last window closes, or the next test
# that connects during the reset finds no display.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 -j "$(nproc)" || status=$?
if [ $status -ne 0 ]; then
  # A CI log is often read from its end: each failed test's last output lines come again last.
  ./scripts/failed-test-output.sh "$BUILD_DIR" 40 || true
fi
exit $status
