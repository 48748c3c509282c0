#!/bin/sh
# Effect compiles against their peers as a user times them: whole processes,
# each started afresh, on the same generated inputs, in one run.
#
# 1. Time: hyperfine runs bench/compile_driver (cgCreateEffectFromFile on one
#    file, then exit), `luac5.4 -p` and glslangValidator on sources of 1 MB
#    and 10 MB. The effects have two shapes: the benchmark's own (many
#    functions) and one struct per function, each returned by its function.
#    Goals: at least 2x faster than luac for both shapes, at least 10x
#    faster than glslang (medians). The host runs at one of two speeds, a
#    process or a stretch of one at either, and hyperfine times one command
#    after the other, so a ratio of two medians can compare the two speeds
#    (luac once took 29 ms on the fast speed against the drivers' 22 ms on
#    the slow one: "1.30"). The drivers and luac are therefore timed in
#    five rounds, each the three commands one after the other, and the
#    ratio to luac is the median of the rounds' ratios. glslang, 15 to 35
#    times slower, is timed in the first round only.
# 2. Peak memory: the maximum resident set of each 10 MB process
#    (/usr/bin/time), per byte of source. It counts everything the process
#    holds at its peak, the source text that the effect keeps for the GLSL
#    back end included. Goal: at most 4 bytes per source byte.
# 3. Scaling, warm: in one process each, the median of repeated compiles
#    from file of the 10 MB and the 1 MB effect. Goal: 10 MB / 1 MB <= 11.
#    The machine's other load changes from one second to the next and moves
#    a whole process's figures (a third slower under a busy neighbour), so
#    the two sizes of a shape are timed one right after the other, over
#    about the same time (89 compiles of 1 MB, 9 of 10 MB), in five rounds,
#    and the ratio is the median of the rounds'. (Three rounds were too few
#    for the host's two speeds: one run's rounds gave 9.37, 16.91 and 11.09,
#    the middle one a fast 1 MB process against a slow 10 MB one.)
# 4. Parameters through the full library road (TEQShaderEffect from a
#    buffer, generated and released): seconds per parameter at 10,000 and
#    100,000 parameters in one effect. Goal: linear within 15 %. The host's
#    speed swings by nearly two from one moment to the next (a process, or
#    a stretch of one, runs at either speed), more than the goal's margin,
#    so the sizes take turns in one process: 9 rounds, each the median of
#    21 generations of 10,000 and then the median of 5 of 100,000 (each
#    after one untimed, as `--parameters` times them). The figure is the
#    median of the rounds' ratios; each round's figures are shown.
# 5. A 50 KB effect compiled first in a fresh process, 21 processes. Goal:
#    median below 2 ms.
# 6. What a process costs whatever its input: compile_driver on an effect of
#    one pass against luac on one line (hyperfine), and the minor page
#    faults of the 1 MB processes (/usr/bin/time), each a fresh page or a
#    page of a library mapped in. Figures only, no goal.
#
# usage: bench/run_compile_peers.sh [BUILD_DIR]
#   TEQ_BENCH_COMPILE_DIR  where the inputs are written once and kept
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/../scripts/install-deps.sh" --bench
build=${1:-$here/../build/release}
driver=$build/bench/compile_driver
inputs=${TEQ_BENCH_COMPILE_DIR:-${TMPDIR:-/tmp}/teq_bench_compile}
[ -x "$driver" ] || { echo "no program at $driver (build with the benchmarks, not a sanitizer build)" >&2; exit 1; }
for tool in hyperfine luac5.4 glslangValidator python3 /usr/bin/time; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$driver" --write-inputs "$inputs" > "$work/inputs.txt"
path() { sed -n "s/^$1 //p" "$work/inputs.txt"; }

# 1. Whole-process times: a first round with glslang, four more without.
for size in 1MB 10MB; do
  hyperfine -N --warmup 3 --min-runs 10 --style none --export-json "$work/time_${size}_1.json" \
    "$driver $(path cg$size)" "$driver $(path structs$size)" \
    "luac5.4 -p $(path lua$size)" "glslangValidator $(path glsl$size)" > /dev/null 2>&1
  for round in 2 3 4 5; do
    hyperfine -N --warmup 3 --min-runs 10 --style none --export-json "$work/time_${size}_$round.json" \
      "$driver $(path cg$size)" "$driver $(path structs$size)" "luac5.4 -p $(path lua$size)" > /dev/null 2>&1
  done
done

# 2. Peak resident set, the median of three runs of each.
peak() {
  for run in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 2p
}
for label in cg10MB structs10MB; do
  echo "$label $(peak "$driver" "$(path $label)")" >> "$work/peaks.txt"
done
echo "lua10MB $(peak luac5.4 -p "$(path lua10MB)")" >> "$work/peaks.txt"
echo "glsl10MB $(peak glslangValidator "$(path glsl10MB)")" >> "$work/peaks.txt"

# 3. Warm scaling from file: five rounds of both sizes of each shape.
for round in 1 2 3 4 5; do
  for shape in cg structs; do
    small=$("$driver" --warm 89 "$(path ${shape}1MB)")
    large=$("$driver" --warm 9 "$(path ${shape}10MB)")
    echo "$shape $small $large" >> "$work/warm.txt"
  done
done

# 4. Parameters through the library, the two sizes in turns.
"$driver" --parameter-rounds 9 10000 21 100000 5 > "$work/parameters.txt"

# 5. First compiles in fresh processes.
for run in $(seq 21); do "$driver" --first "$(path cg50KB)"; done > "$work/first.txt"

# 6. The fixed cost of a process, and page faults.
hyperfine -N --warmup 5 --min-runs 100 --style none --export-json "$work/time_small.json" \
  "$driver $(path cgOnePass)" "luac5.4 -p $(path luaOneLine)" > /dev/null 2>&1
faults() {
  for run in 1 2 3; do /usr/bin/time -f %R "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 2p
}
for label in cg1MB structs1MB; do echo "$label $(faults "$driver" "$(path $label)")" >> "$work/faults.txt"; done
echo "lua1MB $(faults luac5.4 -p "$(path lua1MB)")" >> "$work/faults.txt"

python3 - "$work" <<'PY'
import json, os, statistics, sys
work = sys.argv[1]
paths = dict(line.split() for line in open(os.path.join(work, "inputs.txt")))
size = {label: os.path.getsize(p) for label, p in paths.items()}
verdicts = []
def goal(text, ok):
    verdicts.append(ok)
    print("goal %s: %s" % (text, "met" if ok else "MISSED"))

print("## Whole processes (hyperfine medians of the first round, ms; mean ± σ in brackets; the ratios to luac are the medians of five rounds')")
print("| input | compile_driver, benchmark shape | compile_driver, one struct per function | luac5.4 -p | glslangValidator | luac / shape | luac / structs | glslang / shape |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
ratios = {}
by_round = {}
for mb in ("1MB", "10MB"):
    rounds = [json.load(open(os.path.join(work, "time_%s_%d.json" % (mb, r))))["results"] for r in range(1, 6)]
    cg, structs, lua, glsl = rounds[0]
    cell = lambda r: "%.1f (%.1f ± %.1f)" % (r["median"] * 1e3, r["mean"] * 1e3, r["stddev"] * 1e3)
    by_round[mb] = [(r[2]["median"] / r[0]["median"], r[2]["median"] / r[1]["median"]) for r in rounds]
    ratios[mb] = (statistics.median(a for a, _ in by_round[mb]), statistics.median(b for _, b in by_round[mb]),
                  glsl["median"] / cg["median"])
    print("| %s | %s | %s | %s | %s | %.2f | %.2f | %.2f |" % ((mb, cell(cg), cell(structs), cell(lua), cell(glsl)) + ratios[mb]))
print()
for mb in ("1MB", "10MB"):
    print("luac / shape, luac / structs by round, %s: %s" % (mb, ", ".join("%.2f / %.2f" % r for r in by_round[mb])))
print()
goal("x luac >= 2 at 1 MB and 10 MB, both shapes (lowest %.2f)" % min(min(r[:2]) for r in ratios.values()),
     all(min(r[:2]) >= 2 for r in ratios.values()))
goal("x glslang >= 10 at 1 MB and 10 MB (lowest %.2f)" % min(r[2] for r in ratios.values()),
     all(r[2] >= 10 for r in ratios.values()))

print("\n## Peak resident set at 10 MB (median of 3 processes)")
print("| process | peak MB | per source byte |")
print("|---|---:|---:|")
per = {}
for line in open(os.path.join(work, "peaks.txt")):
    label, kb = line.split()
    per[label] = int(kb) * 1024 / size[label]
    print("| %s | %.1f | %.2f |" % (label, int(kb) / 1024, per[label]))
print()
goal("peak bytes per source byte <= 4, both shapes (highest %.2f; luac %.2f)"
     % (max(per["cg10MB"], per["structs10MB"]), per["lua10MB"]), max(per["cg10MB"], per["structs10MB"]) <= 4)

print("\n## Warm compiles from file, in one process (median of 89 at 1 MB, of 9 at 10 MB; five rounds, the ratio is their median)")
rounds = {}
for line in open(os.path.join(work, "warm.txt")):
    shape, small, large = line.split()
    rounds.setdefault(shape, []).append((float(small), float(large)))
ratio = {}
for shape in ("cg", "structs"):
    ratio[shape] = statistics.median(large / small for small, large in rounds[shape])
    print("%-8s %s: 10 MB / 1 MB = %.2f" % (shape, ", ".join("1 MB %.2f ms, 10 MB %.2f ms (%.2f)"
          % (small * 1e3, large * 1e3, large / small) for small, large in rounds[shape]), ratio[shape]))
worst = max(ratio.values())
goal("10 MB / 1 MB <= 11, both shapes (highest %.2f)" % worst, worst <= 11)

print("\n## Parameters in one effect, full library road (9 rounds of both sizes, medians of 21 and of 5)")
rounds = [tuple(float(x) for x in l.split()) for l in open(os.path.join(work, "parameters.txt"))]
# Each round's two figures together: medians of each column alone may come
# from rounds the host ran at different speeds.
print("us per parameter by round, 10,000 -> 100,000 (ratio): %s" % ", ".join(
    "%.2f -> %.2f (%.2f)" % (small * 1e6, large * 1e6, large / small) for small, large in rounds))
growth = statistics.median(large / small for small, large in rounds)
goal("linear within 15 %% from 10,000 to 100,000 (100k / 10k per parameter, median of the rounds: %.2f)" % growth,
     abs(growth - 1) <= 0.15)

first = sorted(float(l) for l in open(os.path.join(work, "first.txt")))
print("\n## 50 KB effect, first compile of a fresh process (%d processes)" % len(first))
print("median %.3f ms, fastest %.3f, slowest %.3f" % (statistics.median(first) * 1e3, first[0] * 1e3, first[-1] * 1e3))
goal("median < 2 ms", statistics.median(first) < 2e-3)

print("\n## Fixed cost of a process (hyperfine medians, ms) and page faults")
small = json.load(open(os.path.join(work, "time_small.json")))["results"]
print("compile_driver, one pass %.2f ms (mean user %.2f, system %.2f); luac5.4 -p, one line %.2f ms (mean user %.2f, system %.2f)"
      % (small[0]["median"] * 1e3, small[0]["user"] * 1e3, small[0]["system"] * 1e3,
         small[1]["median"] * 1e3, small[1]["user"] * 1e3, small[1]["system"] * 1e3))
faults = dict((l.split()[0], int(l.split()[1])) for l in open(os.path.join(work, "faults.txt")))
print("minor faults at 1 MB (median of 3): benchmark shape %d, one struct per function %d, luac %d"
      % (faults["cg1MB"], faults["structs1MB"], faults["lua1MB"]))

print("\n%d goals met, %d missed" % (verdicts.count(True), verdicts.count(False)))
PY
