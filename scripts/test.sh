#!/usr/bin/env bash
# Builds and runs every test. Tests run inside a virtual X server, so the ones that need a
# display (3D views) behave the same on a desktop, on a headless machine and in CI; the
# others draw on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# -noreset: the server must not reset when a test's last window closes, or the next test
# that connects during the reset finds no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 -j "$(nproc)"
