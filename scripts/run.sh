#!/bin/sh
# Sets up, builds and starts Zelka on the bundled example structure.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zelka zelka-cli
EXAMPLE=examples/ntd106c_P-1.cif
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the Zelka window needs a graphical session (X11 or Wayland)."
  echo "The command line works without one, for example:"
  echo "  build/zelka-cli info $EXAMPLE"
  echo "  build/zelka-cli section $EXAMPLE --png section.png"
  exit 1
fi
# Load everything, calculate the Fobs map and turn onto the aromatic ring.
exec build/zelka "$EXAMPLE" --plane-atoms C9,C11,C13
