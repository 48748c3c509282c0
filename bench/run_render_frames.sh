#!/bin/sh
# Frame time and memory of teqvis render on the bundled examples at 512x512
# on Mesa's software renderer (llvmpipe), with no light, one light and four
# lights of mixed kinds. Each run is one process that validates the
# technique (translation, compile and link) and then draws FRAMES frames;
# the tool prints the mean, median and fastest frame (feed, clear, every
# pass, glFinish; the first frame also pays for llvmpipe's own shader
# compile, so the median is the figure to read) and the process's peak
# resident memory.
#
#   sh bench/run_render_frames.sh [build directory] [frames]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
frames=${2:-50}
teqvis=$build/tools/teqvis/teqvis
[ -x "$teqvis" ] || { echo "no $teqvis: build the project first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for effect in marker_lights interface_lights; do
  for lights in none point spot,point,dir,spot; do
    set -- render "$root/examples/$effect.cgfx" --size 512x512 --frames "$frames" -o "$out/frame.png"
    [ "$lights" = none ] || set -- "$@" --lights "$lights"
    printf '%-18s %-20s ' "$effect" "$lights"
    TEQTemp=$out "$teqvis" "$@" | grep '^frames' || echo "did not render"
  done
done
