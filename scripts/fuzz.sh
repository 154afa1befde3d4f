#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Corpora live in build-fuzz/corpus/<target>, seeded from tests/data and
# tests/fuzz/seeds/<target>; findings are written to build-fuzz/findings.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
SECONDS_PER_TARGET=${1:-600}
[ $# -gt 0 ] && shift
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELKA_FUZZ=ON -DZELKA_BUILD_GUI=OFF -DZELKA_BUILD_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)"
TARGETS=${*:-$(cd build-fuzz/tests/fuzz && ls *_fuzz 2>/dev/null)}
mkdir -p build-fuzz/findings
for t in $TARGETS; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  if [ -d "tests/fuzz/seeds/$t" ]; then cp -n tests/fuzz/seeds/"$t"/* "$corpus"/ 2>/dev/null || true; fi
  case $t in
    cif_*) find tests/data -name '*.cif' -o -name '*.fcf' | while read -r f; do cp -n "$f" "$corpus"/; done ;;
  esac
  echo "== $t for ${SECONDS_PER_TARGET}s"
  build-fuzz/tests/fuzz/"$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=1048576 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix=build-fuzz/findings/"$t"- "$corpus"
done
