#!/bin/sh
# The last line of scripts/test.sh: how many tests were skipped, and why.
# Usage: skipped-tests.sh ROOT LOG... (ctest and GoogleTest output)
# A test skipped in several runs (release, sanitizers, installed tool) is
# counted once.
set -eu
root=$1; shift
# ctest lists a skipped test as "  N - Name (Skipped)", GoogleTest as
# "[  SKIPPED ] Name (N ms)" (its summary lines carry no time).
skipped=$(cat "$@" | sed -n -E \
  -e 's/^[[:space:]]*[0-9]+ - ([^ ]+).*\(Skipped\)$/\1/p' \
  -e 's/^\[  SKIPPED \] ([^ ,]+).* \([0-9]+ ms\)$/\1/p' | sort -u | wc -l)
if [ "$skipped" -eq 0 ]; then
  echo "all tests passed, none skipped"
elif [ ! -d "$root/../shared/corpus" ]; then
  echo "all tests passed; $skipped skipped, because the shared corpus of real effects and" \
    "images is absent: the tests read $(dirname "$root")/shared/corpus. To run them, put the" \
    "project's shared folder (cgfx-language.md and corpus/) beside this clone as ../shared."
else
  echo "all tests passed; $skipped skipped, because they need what this machine lacks" \
    "(their names are in the \"(Skipped)\" lines above)"
fi
