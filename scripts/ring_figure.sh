#!/bin/sh
# Regenerates docs/ring_section.png, the README's picture of the bundled
# example: the Fobs map on the plane of its aromatic ring (C9 ... C14), drawn
# by zelka-cli section. Needs a build (scripts/run.sh or scripts/test.sh).
set -eu
cd "$(dirname "$0")/.."
mkdir -p docs
build/zelka-cli section examples/ntd106c_P-1.cif --coef fobs --plane-atoms C9,C11,C13 \
  --zoom 1.6 --size 640x480 --pixel-block 1 --grid 0.06 --png docs/ring_section.png
