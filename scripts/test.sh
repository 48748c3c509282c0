#!/bin/sh
# Installs what is missing, builds, and runs every test twice: a normal build
# and one with AddressSanitizer and UndefinedBehaviorSanitizer. Then installs
# the library and builds a client program against the installed package.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
# Parallel jobs: TEQ_JOBS, 2 by default (build machines are shared).
jobs=${TEQ_JOBS:-2}

build() {
  dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release --output-on-failure -j "$jobs"

build build/asan -DCMAKE_BUILD_TYPE=Debug -DTEQ_SANITIZE=ON -DTEQ_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

# A client built against the installed package.
rm -rf build/stage build/client
cmake --install build/release --prefix "$root/build/stage"
sh tests/install/run-client.sh "$root/build/stage" "$root/build/client"

# The installed teqvis, end to end: the tests run it by path, and without an
# argument it inspects the example installed beside it.
TEQVIS_BIN="$root/build/stage/bin/teqvis" build/release/tests/test_teqvis
build/stage/bin/teqvis inspect --json | grep -q "build/stage/share/TEQVisShader/examples/marker_lights.cgfx"
echo "all tests passed"
