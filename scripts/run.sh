#!/usr/bin/env bash
# Builds and starts the program on its default installation (the virtual instrument).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting inside a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/orvia/ORVIA"
fi
exec "$BUILD_DIR/orvia/ORVIA"
