#!/bin/sh
# Builds the README's client with the pkg-config line alone (no CMake)
# against an installed package, and runs it on the installed example.
# Usage: run-pkg-config-client.sh PREFIX BUILD_DIR
set -eu
prefix=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
# The package's .pc file is in <prefix>/<libdir>/pkgconfig; libdir may have
# more than one level (lib/x86_64-linux-gnu).
pcdir=$(dirname "$(find "$prefix" -name TEQVisShader.pc -path '*/pkgconfig/*' | head -n 1)")
export PKG_CONFIG_PATH="$pcdir"
mkdir -p "$build"
examples=$(pkg-config --variable=examplesdir TEQVisShader)
# shellcheck disable=SC2046
${CXX:-g++} -std=c++20 -o "$build/readme_client_pkg_config" "$here/client/readme_client.cpp" \
  $(pkg-config --cflags --libs TEQVisShader) \
  -Wl,-rpath,"$(pkg-config --variable=libdir TEQVisShader)"
"$build/readme_client_pkg_config" "$examples/marker_lights.cgfx"
