#!/bin/sh
# SGI decoding against Pillow, measured two ways, with the goals checked.
#
# 1. In one warm process each (bench_sgi): readTexture, Pillow and the raw
#    file read side by side on generated 4096 x 4096 images; medians with
#    the ratios against Pillow and against reading the file's bytes.
# 2. Whole processes, as a user times them: hyperfine runs bench/sgi_decode
#    (a program that decodes one file with readTexture and exits) and
#    bench/sgi_decode_pillow.py (the same with Pillow) on the same RGBA
#    run-length encoded images of 64² to 8192². Goal: the project at least
#    2x faster at every size.
# 3. First decodes: each program decodes each image once in each of 20 fresh
#    processes and reports the decode's own time. Goal: the project's 90th
#    percentile at most 1.5 times its median at 4096², told for every size
#    too (at a few milliseconds, a loaded machine's noise shows as well:
#    compare Pillow's own spread in the same run).
#
# usage: bench/run_sgi_peers.sh [BUILD_DIR] [benchmark options for part 1...]
#   TEQ_SGI_PEERS_PARTS  which parts to run (default "1 2 3")
#   TEQ_BENCH_PYTHON     the python3 with Pillow (default /usr/bin/python3,
#                        which Debian's python3-pil belongs to)
#   TEQ_BENCH_SGI_DIR    where the images are written once and kept
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/../scripts/install-deps.sh" --bench
build=${1:-build/release}
[ $# -gt 0 ] && shift
parts=${TEQ_SGI_PEERS_PARTS:-1 2 3}
python=${TEQ_BENCH_PYTHON:-/usr/bin/python3}
images=${TEQ_BENCH_SGI_DIR:-${TMPDIR:-/tmp}/teq_bench_sgi}
bench=$build/bench/bench_sgi
driver=$build/bench/sgi_decode
pillow="$python $here/sgi_decode_pillow.py"
for program in "$bench" "$driver"; do
  [ -x "$program" ] || { echo "no program at $program (build with the benchmarks)" >&2; exit 1; }
done
"$python" -c "import PIL" 2>/dev/null || { echo "$python has no Pillow (Debian: python3-pil)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for part in $parts; do case $part in
1)
  echo "## In one warm process each, 4096 x 4096"
  TEQ_BENCH_SGI_DIR=$images "$bench" --benchmark_out="$work/inprocess.json" --benchmark_out_format=json "$@" >&2
  "$python" - "$work/inprocess.json" <<'PY'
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
x = [ms("Pillow", i) / ms("readTexture", i) for i in images if ms("Pillow", i) and ms("readTexture", i)]
if x:
    print("\ngoal x Pillow >= 2 at 4096²: %s (lowest %.2f)" % ("met" if min(x) >= 2 else "MISSED", min(x)))
PY
  echo
  ;;
2)
  echo "## Whole processes (hyperfine), RGBA run-length encoded"
  "$bench" --write-sized-images "$images/sized" > "$work/sized.txt"
  while read -r side path; do
    hyperfine -N --warmup 3 --min-runs 10 --style none --export-json "$work/whole_$side.json" \
      "$driver $path" "$pillow $path" > /dev/null 2>&1
    echo "$side $path" >> "$work/timed.txt"
  done < "$work/sized.txt"
  "$python" - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
print("| image | file MB | sgi_decode ms (median, mean ± σ) | Pillow ms (median, mean ± σ) | x Pillow (medians) |")
print("|---|---:|---:|---:|---:|")
lowest = None
for line in open(os.path.join(work, "timed.txt")):
    side, path = line.split()
    ours, peer = json.load(open(os.path.join(work, "whole_%s.json" % side)))["results"]
    ratio = peer["median"] / ours["median"]
    lowest = ratio if lowest is None else min(lowest, ratio)
    cell = lambda r: "%.2f (%.2f ± %.2f)" % (r["median"] * 1e3, r["mean"] * 1e3, r["stddev"] * 1e3)
    print("| %s² | %.2f | %s | %s | %.2f |" % (side, os.path.getsize(path) / 1e6, cell(ours), cell(peer), ratio))
print("\ngoal x Pillow >= 2 at every size: %s (lowest %.2f)" % ("met" if lowest >= 2 else "MISSED", lowest))
PY
  echo
  ;;
3)
  echo "## First decodes, 20 fresh processes each (the decode's own time)"
  [ -f "$work/sized.txt" ] || "$bench" --write-sized-images "$images/sized" > "$work/sized.txt"
  while read -r side path; do
    for run in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
      echo "$side ours $("$driver" --time "$path")" >> "$work/first.txt"
      echo "$side pillow $($pillow --time "$path")" >> "$work/first.txt"
    done
  done < "$work/sized.txt"
  "$python" - "$work/first.txt" <<'PY'
import sys
times = {}
for line in open(sys.argv[1]):
    side, who, us = line.split()
    times.setdefault((int(side), who), []).append(float(us) / 1e3)
def stats(values):
    values = sorted(values)
    median = (values[9] + values[10]) / 2
    p90 = values[17]  # the 18th of 20
    return median, p90, values[-1]
print("| image | sgi_decode median ms | p90 | max | p90 / median | Pillow median ms | p90 | p90 / median |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
spread = {}
for side in sorted({s for s, _ in times}):
    m, p, top = stats(times[(side, "ours")])
    pm, pp, _ = stats(times[(side, "pillow")])
    spread[side] = p / m
    print("| %d² | %.3f | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f |" % (side, m, p, top, p / m, pm, pp, pp / pm))
verdict = lambda ratio: "met" if ratio <= 1.5 else "MISSED"
if 4096 in spread:
    print("\ngoal p90 <= 1.5 x median at 4096²: %s (%.2f)" % (verdict(spread[4096]), spread[4096]))
worst = max(spread, key=spread.get)
print("at every size: %s (highest %.2f, at %d²)" % (verdict(spread[worst]), spread[worst], worst))
PY
  ;;
*) echo "unknown part $part" >&2; exit 2 ;;
esac; done
