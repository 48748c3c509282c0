#!/bin/sh
# Builds the library and the teqvis tool, then inspects the bundled example.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "${TEQ_JOBS:-2}" >/dev/null
if [ -x build/release/tools/teqvis/teqvis ]; then
  exec build/release/tools/teqvis/teqvis inspect "$@"
fi
echo "TEQVisShader built: build/release/libTEQVisShader.so"
