#!/bin/sh
# Regenerates the README's figure: a contoured difference-map section of the
# bundled example, exported as SVG and converted to PNG by rsvg-convert.
# Usage: scripts/readme_figure.sh [path to zelka-cli]  (default build/zelka-cli)
set -eu
cd "$(dirname "$0")/.."
CLI=${1:-build/zelka-cli}
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
mkdir -p docs
"$CLI" section examples/ntd106c_P-1.cif --coef diff --interpolate --pixel-block 1 --negative \
  --scale 4 --contours sigma:3 --legend --svg docs/difference_section.svg
rsvg-convert -b white -o docs/difference_section.png docs/difference_section.svg
echo "wrote docs/difference_section.svg and docs/difference_section.png"
