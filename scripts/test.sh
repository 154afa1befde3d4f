#!/bin/sh
# Sets up, builds from scratch and runs every test: the full build with the
# window tests, then all of them again under ASan and UBSan.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc)

# A German locale of our own (decimal comma), for the tests that read and
# write numbers while the process runs in one, as the window does for such a
# user. Built beside the build, so that the system's locales stay as they are.
mkdir -p build/locale
localedef -i de_DE -f UTF-8 build/locale/de_DE.UTF-8 || [ -f build/locale/de_DE.UTF-8/LC_NUMERIC ]
ZELKA_TEST_LOCALES="$(pwd)/build/locale"
export ZELKA_TEST_LOCALES

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

# Everything again under the sanitizers, the window tests included (headless;
# Qt itself is not instrumented, and its allocations leave no leak report).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELKA_SANITIZE=ON \
  -DZELKA_BUILD_BENCH=OFF
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"
