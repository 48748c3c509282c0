#!/bin/sh
# Installs what is missing, builds, and runs every test twice: a normal build
# and one with AddressSanitizer and UndefinedBehaviorSanitizer. Builds the API
# reference, failing on Doxygen warnings about the public headers. Then
# installs the library, builds client programs against the installed package
# (with CMake and with pkg-config) and runs the end-to-end tests on the
# installed teqvis. The last line says how many tests were skipped and why.
#   TEQ_JOBS  parallel build and test jobs (all cores by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
jobs=${TEQ_JOBS:-$(nproc 2>/dev/null || echo 2)}
logs=build/test-logs
mkdir -p "$logs"

build() {
  dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

# Runs ctest, keeping its output to count the skipped tests afterwards.
run_tests() {
  name=$1; shift
  status=0
  "$@" > "$logs/$name.log" 2>&1 || status=$?
  cat "$logs/$name.log"
  return $status
}

build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests release ctest --test-dir build/release --output-on-failure -j "$jobs"
# The API reference: fails on any Doxygen warning about the public headers.
cmake --build build/release --target docs

build build/asan -DCMAKE_BUILD_TYPE=Debug -DTEQ_SANITIZE=ON -DTEQ_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests asan ctest --test-dir build/asan --output-on-failure -j "$jobs"

# readTexture on eight threads at once, under ThreadSanitizer: only the
# threads tests are built.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEQ_TSAN=ON \
  -DTEQ_BUILD_BENCH=OFF -DTEQ_BUILD_TOOLS=OFF
cmake --build build/tsan -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1 run_tests tsan ctest --test-dir build/tsan -R '^ReadTextureThreads' --output-on-failure

# Client programs built against the installed package.
rm -rf build/stage build/client build/client-pkg-config
cmake --install build/release --prefix "$root/build/stage"
sh tests/install/run-client.sh "$root/build/stage" "$root/build/client"
sh tests/install/run-pkg-config-client.sh "$root/build/stage" "$root/build/client-pkg-config"

# The installed teqvis, end to end: the tests run it by path, and without an
# argument it inspects the example installed beside it.
TEQVIS_BIN="$root/build/stage/bin/teqvis" run_tests installed build/release/tests/test_teqvis
build/stage/bin/teqvis inspect --json | grep -q "build/stage/share/TEQVisShader/examples/marker_lights.cgfx"

# teqvis edit in a real browser: headless chromium driven by puppeteer-core.
run_tests browser sh tests/browser/run.sh "$root/build/release/tools/teqvis/teqvis"

sh scripts/skipped-tests.sh "$root" "$logs/release.log" "$logs/asan.log" "$logs/installed.log" \
  "$logs/browser.log" build/release/Testing/Temporary/LastTest.log build/asan/Testing/Temporary/LastTest.log
