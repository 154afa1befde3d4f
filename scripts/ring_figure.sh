#!/bin/sh
# Regenerates docs/ring_section.png, the README's picture of the bundled
# example: the window's first picture of scripts/run.sh (the Fobs map on the
# plane of the aromatic ring C9 ... C14, contoured, with bonds, labels and
# scale bar), written by the window's own Export Image. Needs a build
# (scripts/run.sh or scripts/test.sh); no display is needed.
set -eu
cd "$(dirname "$0")/.."
mkdir -p docs
# Settings of this run only: the user's window size and options stay out of it.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen build/zelka -qwindowgeometry 900x700 \
  --plane-atoms C9,C11,C13 --export-image docs/ring_section.png examples/ntd106c_P-1.cif
