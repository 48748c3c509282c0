#!/bin/sh
# Builds the library and the teqvis tool, then inspects the bundled example
# effect. Arguments go to "teqvis inspect" (e.g. --lights spot,point).
# The build's progress and any compiler errors go to standard error, so that
# standard output is teqvis's alone.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
log=build/configure.log
mkdir -p build
if ! cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-example: configuring failed (above; also in $log)" >&2
  exit 1
fi
if ! cmake --build build/release -j "${TEQ_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target teqvis >&2; then
  echo "run-example: the build failed (compiler errors above)" >&2
  exit 1
fi
exec build/release/tools/teqvis/teqvis inspect "$@"
