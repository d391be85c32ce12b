#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: when everything is already installed it prints nothing and exits 0.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools
  qt6-charts-dev qt6-datavisualization-dev qt6-declarative-dev
  qt6-serialport-dev qt6-multimedia-dev qt6-image-formats-plugins
  libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libxkbcommon-dev libxcb-xkb-dev libxcb-xtest0-dev libgl1-mesa-dri libgl-dev libglx-mesa0 libegl-dev
  xvfb xauth x11-utils fonts-dejavu-core fonts-liberation
  libsqlite3-dev sqlite3 libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils imagemagick locales
  # The records on a clinic's server, and the throw-away server of the tests (scripts/pg-test-server.sh).
  postgresql
  # The fuzz targets (tests/fuzz/run.sh), built with clang: libFuzzer and the sanitizers' runtimes.
  libclang-rt-14-dev
  # Profiling the benchmarks: sampled (perf) and counted instructions (valgrind --tool=callgrind).
  linux-perf valgrind
  # DICOM export and sending (DCMTK), the checks of the objects (dciodvfy, dcmdump) and the
  # local PACS of the tests (Orthanc, started on a private port by the test command).
  libdcmtk-dev dcmtk dicom3tools orthanc
  # The Debian package: its build and its check.
  dpkg-dev fakeroot lintian
  # The check of the package's desktop entry (scripts/package.sh).
  desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The program runs in the pt_BR locale (numbers apart): generate it once.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  echo "Generating the pt_BR.UTF-8 locale"
  $SUDO sed -i 's/^# *\(pt_BR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pt_BR\.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
