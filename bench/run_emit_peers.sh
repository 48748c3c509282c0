#!/bin/sh
# Cost of translating each OpenGL program of the corpus effects to GLSL,
# next to glslang compiling the GLSL that comes out, in one run and
# measured the same way: each side is one whole process per program, timed
# by hyperfine (`translate_driver --program T.P.S EFFECT` against
# `glslangValidator -G` making OpenGL SPIR-V of that program). The goal is
# translation at no more than a third of glslang's time.
#
# SPIR-V has no compatibility profile, so glslang gets the desktop program
# with `#version 450 core`; programs that read glstate (the compatibility
# built-ins) do not compile that way and are left out of both sides.
# Peak memory (maximum resident set) of each process is reported as well.
#
# usage: bench/run_emit_peers.sh [build directory] [runs per command]
# The build directory defaults to build/release and must hold
# bench/translate_driver (not a sanitizer build).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/release"}
runs=${2:-5}
driver="$build/bench/translate_driver"
[ -x "$driver" ] || { echo "no $driver: build the translate_driver target first" >&2; exit 1; }
for tool in hyperfine glslangValidator python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done
corpus="$root/../shared/corpus"
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$corpus/cgfx" "$corpus/cgfx-wild" \( -name '*.cgfx' -o -name '*.fx' \) | sort > "$work/effects"
: > "$work/programs"
n=0
while read -r effect; do
    n=$((n + 1))
    out="$work/e$n"
    mkdir -p "$out"
    "$driver" --out "$out" "$effect" 2>/dev/null >/dev/null || true
    for glsl in "$out"/*; do
        [ -f "$glsl" ] || continue
        core="$glsl.core.${glsl##*.}"
        sed 's/^#version 450 compatibility$/#version 450 core/' "$glsl" > "$core"
        glslangValidator -G --aml --amb -o "$work/probe.spv" "$core" >/dev/null 2>&1 || continue
        # <effect>.T.P.S.ext, or T.P.S.E for an element of a program array
        site=$(basename "$glsl")
        site=${site#"$(basename "$effect")."}
        site=${site%.*}
        printf '%s\t%s\t%s\n' "$effect" "$site" "$core" >> "$work/programs"
    done
done < "$work/effects"

i=0
while IFS="$(printf '\t')" read -r effect site core; do
    i=$((i + 1))
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/t$i.json" \
        "$driver --quiet --program $site $effect" \
        "glslangValidator -G --aml --amb -o $work/out.spv $core" >/dev/null 2>&1
    printf '%s\t%s\t%s\n' "$effect" "$core" "$work/t$i.json" >> "$work/timings"
done < "$work/programs"

python3 - "$work/timings" "$driver" "$work" <<'PY'
import json, os, resource, statistics, subprocess, sys
timings, driver, work = sys.argv[1], sys.argv[2], sys.argv[3]
per_effect = {}
rss_t, rss_g = [], []
for line in open(timings):
    effect, core, path = line.rstrip('\n').split('\t')
    r = json.load(open(path))['results']
    t, g = r[0]['mean'], r[1]['mean']
    e = per_effect.setdefault(effect, [0.0, 0.0, 0])
    e[0] += t; e[1] += g; e[2] += 1
    for cmd, store in ((r[0]['command'], rss_t), (r[1]['command'], rss_g)):
        p = subprocess.Popen(cmd.split(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(p.pid, 0)
        store.append(usage.ru_maxrss)
ratios = []
print(f"{'effect':60s} {'programs':>8s} {'translate ms':>12s} {'glslang ms':>10s} {'ratio':>6s}")
for effect, (t, g, n) in sorted(per_effect.items()):
    ratios.append(t / g)
    name = effect.split('/corpus/')[-1]
    print(f"{name[-60:]:60s} {n:8d} {t*1000:12.2f} {g*1000:10.2f} {t/g:6.2f}")
tt = sum(v[0] for v in per_effect.values()); gg = sum(v[1] for v in per_effect.values())
programs = sum(v[2] for v in per_effect.values())
print(f"\n{len(per_effect)} effects, {programs} programs")
print(f"total: translation {tt*1000:.1f} ms, glslang {gg*1000:.1f} ms, ratio {tt/gg:.3f} (goal <= 0.333)")
print(f"per effect: median ratio {statistics.median(ratios):.3f}, worst {max(ratios):.3f}, best {min(ratios):.3f}")
print(f"peak memory per process: translate_driver median {statistics.median(rss_t)/1024:.1f} MB, max {max(rss_t)/1024:.1f} MB; "
      f"glslangValidator median {statistics.median(rss_g)/1024:.1f} MB, max {max(rss_g)/1024:.1f} MB")
PY
