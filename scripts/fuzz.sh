#!/bin/sh
# Builds the libFuzzer harnesses of fuzz/ with clang and runs each for a
# while on its regression inputs (fuzz/regressions/<harness>/). Installs
# Debian's default clang and its fuzzing runtime when they are missing.
#   TEQ_FUZZ_SECONDS  seconds per harness (60 by default)
#   TEQ_JOBS          parallel build jobs (all cores by default)
# Inputs that make a harness fail are left in build/fuzz/<harness>/; copy
# them into fuzz/regressions/<harness>/ once the fault is mended.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
missing=""
for p in clang libclang-rt-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

jobs=${TEQ_JOBS:-$(nproc 2>/dev/null || echo 2)}
seconds=${TEQ_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEQ_BUILD_FUZZ=ON -DTEQ_BUILD_TESTS=OFF -DTEQ_BUILD_BENCH=OFF -DTEQ_BUILD_TOOLS=OFF
cmake --build build/fuzz -j "$jobs"
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  work="build/fuzz/$name"
  mkdir -p "$work/corpus"
  seeds=""
  [ -d "fuzz/regressions/$name" ] && seeds="fuzz/regressions/$name"
  dict=""
  [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
  echo "fuzz: $name for ${seconds}s" >&2
  # shellcheck disable=SC2086
  "build/fuzz/fuzz/$name" -max_total_time="$seconds" -artifact_prefix="$work/" $dict \
    "$work/corpus" $seeds
done
