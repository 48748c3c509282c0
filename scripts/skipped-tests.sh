#!/bin/sh
# The last line of scripts/test.sh: how many tests were skipped, and why.
# Usage: skipped-tests.sh ROOT LOG...
# The logs are ctest's and GoogleTest's output and ctest's LastTest.log
# files, where each skipped test's reason follows its "Skipped" line. A test
# skipped in several runs (release, sanitizers, installed tool) is counted
# once.
set -eu
root=$1; shift
# One line per reason: "COUNT<TAB>REASON", the reason being the first line
# of the skip message up to its first ": " (what follows is detail).
reasons=$(cat "$@" 2>/dev/null | awk '
  /^\[ RUN      \] / { name = $4; next }
  /: Skipped$/ { pending = name; next }
  pending != "" { reason[pending] = $0; pending = ""; next }
  /\(Skipped\)$/ { seen[$3] = 1 }
  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { n = $4; sub(/,$/, "", n); seen[n] = 1 }
  END {
    for (n in reason) seen[n] = 1
    for (n in seen) {
      r = (n in reason) ? reason[n] : "no reason given"
      i = index(r, ": "); if (i > 0) r = substr(r, 1, i - 1)
      count[r]++
    }
    for (r in count) printf "%d\t%s\n", count[r], r
  }' | sort -rn)
skipped=0
summary=""
if [ -n "$reasons" ]; then
  skipped=$(printf '%s\n' "$reasons" | awk -F '\t' '{ s += $1 } END { print s }')
  summary=$(printf '%s\n' "$reasons" | awk -F '\t' '{ printf "%s%d: %s", (NR > 1 ? "; " : ""), $1, $2 }')
fi
if [ "$skipped" -eq 0 ]; then
  echo "all tests passed, none skipped"
elif [ ! -d "$root/../shared/corpus" ]; then
  echo "all tests passed; $skipped skipped ($summary). The shared corpus of real effects and" \
    "images is absent: the tests that read it look for $(dirname "$root")/shared/corpus. To run" \
    "them, put the project's shared folder (cgfx-language.md and corpus/) beside this clone as ../shared."
else
  echo "all tests passed; $skipped skipped ($summary)"
fi
