#!/bin/sh
# Builds and runs the client programs of tests/install/client against an
# installed package. Usage: run-client.sh PREFIX BUILD_DIR
set -eu
prefix=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
cmake -S "$here/client" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$build"
for program in "$build"/*_client; do
  "$program"
done
