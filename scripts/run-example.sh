#!/bin/sh
# Builds the library and the teqvis tool, then inspects the bundled example
# effect. Arguments go to "teqvis inspect" (e.g. --lights spot,point).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target teqvis >/dev/null
exec build/release/tools/teqvis/teqvis inspect "$@"
