#!/bin/sh
# Installs the Debian packages Zelka needs to build and test; skips what is
# already installed and does not touch the package lists when nothing is missing.
# python3-numpy is the peer of the Fourier-section benchmark, with python3-scipy
# and python3-gemmi that of the pore-analysis benchmark; locales
# gives the tests a decimal-comma locale (scripts/test.sh). python3 writes the
# man pages; dpkg-dev (dpkg-shlibdeps) finds the Debian package's Depends;
# desktop-file-utils, shared-mime-info and man-db check the installed tree;
# python3-gemmi and python3-cctbx read back the CIFs zelka-cli writes;
# python3-jsonschema checks its JSON outputs.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libfftw3-dev gemmi-dev
libgtest-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev qt6-svg-dev qt6-charts-dev
libqt6opengl6-dev librsvg2-bin python3 python3-numpy python3-scipy python3-gemmi python3-cctbx python3-jsonschema
locales dpkg-dev desktop-file-utils shared-mime-info man-db zlib1g-dev"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi
