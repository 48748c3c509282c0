#!/bin/sh
# Runs bench_sgi once (readTexture, Pillow and the raw file read side by side
# on the same generated images) and prints the medians with the two ratios
# that matter: throughput against Pillow, and time against reading the
# file's bytes into a fresh buffer of the result's size.
#
# usage: bench/run_sgi_peers.sh [BUILD_DIR | BENCH_BINARY] [benchmark options...]
set -eu
target=${1:-build/sgi}
[ $# -gt 0 ] && shift
if [ -x "$target" ] && [ ! -d "$target" ]; then bin=$target; else bin=$target/bench/bench_sgi; fi
[ -x "$bin" ] || { echo "no benchmark program at $bin" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bin" --benchmark_out="$json" --benchmark_out_format=json "$@" >&2
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {}
for r in runs:
    if r.get("aggregate_name") != "median":
        continue
    what, image = r["run_name"].split("/")[:2]
    median[(what, image)] = r
images = []
for (_, image) in median:
    if image not in images:
        images.append(image)
def ms(what, image):
    r = median.get((what, image))
    return r["real_time"] if r else None
print("| image | file MB | readTexture ms | MB/s | Pillow ms | MB/s | x Pillow | raw read ms | readTexture / raw read | raw read, huge pages ms | readTexture / that |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for image in images:
    r = median.get(("readTexture", image))
    if not r:
        continue
    mb = r["MB/s"] * r["real_time"] / 1e3
    t, p, raw, rawh = (ms(w, image) for w in ("readTexture", "Pillow", "readFileIntoFreshBuffer", "readFileIntoFreshBuffer_hugePages"))
    cell = lambda v, f="%.1f": (f % v) if v else "-"
    print("| %s | %.1f | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
        image, r["fileMB"], cell(t), cell(mb / t * 1e3 if t else None, "%.0f"),
        cell(p), cell(mb / p * 1e3 if p else None, "%.0f"), cell(p / t if p else None, "%.2f"),
        cell(raw), cell(t / raw if raw else None, "%.2f"), cell(rawh), cell(t / rawh if rawh else None, "%.2f")))
PY
