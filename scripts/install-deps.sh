#!/bin/sh
# Installs, on a Debian machine, what the README's two commands need
# (scripts/run-example.sh and scripts/test.sh) and is not there yet: the
# build tools, the libraries that the library, teqvis, the tests and the
# benchmarks build with, Doxygen for the API documentation and pkg-config
# for the install test, and Mesa's EGL and software OpenGL for teqvis
# render and its tests, glslangValidator for the GLSL back end's tests, the
# HTTP library of teqvis edit and, for its browser tests, chromium with node
# and npm. When everything is present it
# installs nothing and needs no root; otherwise it runs apt-get as root (or
# through sudo).
# The fuzzing tools are installed by scripts/fuzz.sh. With --bench it also
# installs what the peer comparisons of bench/ run (no test needs them):
# hyperfine, Pillow for the SGI comparison, Lua 5.4 (luac5.4) and GNU time
# for the compile comparison.
set -eu
packages="cmake ninja-build g++ pkg-config doxygen libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libcli11-dev nlohmann-json3-dev libtinyobjloader-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libcpp-httplib-dev chromium
  glslang-tools"
[ "${1:-}" = "--bench" ] && packages="$packages hyperfine python3-pil lua5.4 time"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
# Any node that comes with npm will do: one installed otherwise is kept.
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && SUDO=sudo
echo "install-deps: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
