#!/bin/sh
# Front-end throughput of the Cg runtime stand-in next to two peers, in one
# run: bench_cg_frontend compiles the corpus and generated 50 KB / 1 MB / 10 MB
# effects through cgCreateEffect, and times glslangValidator (GLSL) and
# `luac5.4 -p` (Lua) on generated sources of the same sizes. The summary at
# the end gives MB/s, the ratios to the peers, the 10 MB / 1 MB scaling and the
# first 50 KB compile of a process (once in this one, and the median of 21
# fresh processes, which is the steadier figure).
#
# usage: bench/run_cg_peers.sh [build directory] [extra benchmark arguments]
# The build directory defaults to build/release; it must hold a build of the
# bench_cg_frontend target (Google Benchmark installed, not a sanitizer build).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/release"}
[ $# -gt 0 ] && shift

bench="$build/bench/bench_cg_frontend"
if [ ! -x "$bench" ]; then
    echo "no $bench: build it first, e.g." >&2
    echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build $build --target bench_cg_frontend -j2" >&2
    exit 1
fi
for peer in glslangValidator luac5.4; do
    command -v "$peer" >/dev/null 2>&1 ||
        echo "warning: $peer is not installed (packages glslang-tools, lua5.4); its rows are skipped" >&2
done

# The peers run as child processes; process start-up is part of their time,
# and their 1-byte rows show how much of it that is.
exec "$bench" --benchmark_repetitions=1 "$@"
