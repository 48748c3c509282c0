#!/bin/sh
# The last line of scripts/test.sh: how many tests were skipped, and why.
# Usage: skipped-tests.sh ROOT LOG...
# The logs are ctest's and GoogleTest's output and ctest's LastTest.log
# files, where each skipped test's reason follows its "Skipped" line. A test
# skipped in several runs (release, sanitizers, installed tool) is counted
# once; one that ran in another run (a test that the sanitizer build cannot
# run, say) is told apart.
set -eu
root=$1; shift
# One line per reason: "WHERE<TAB>COUNT<TAB>REASON", WHERE being "all" for
# tests that ran nowhere and "some" for tests that ran in another run; the
# reason is the first line of the skip message up to its first ": ".
reasons=$(cat "$@" 2>/dev/null | awk '
  /^\[ RUN      \] / { name = $4; next }
  /^\[       OK \] / { ran[$4] = 1; next }
  /: Skipped$/ { pending = name; next }
  pending != "" { reason[pending] = $0; pending = ""; next }
  /\(Skipped\)$/ { seen[$3] = 1 }
  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { n = $4; sub(/,$/, "", n); seen[n] = 1 }
  END {
    for (n in reason) seen[n] = 1
    for (n in seen) {
      r = (n in reason) ? reason[n] : "no reason given"
      i = index(r, ": "); if (i > 0) r = substr(r, 1, i - 1)
      count[((n in ran) ? "some" : "all") "\t" r]++
    }
    for (k in count) { split(k, part, "\t"); printf "%s\t%d\t%s\n", part[1], count[k], part[2] }
  }' | sort -t "$(printf '\t')" -k1,1 -k2,2rn)

# "N skipped (n1: reason1; n2: reason2)" for the lines of one WHERE.
summary() {
  printf '%s\n' "$reasons" | awk -F '\t' -v where="$1" -v what="$2" '
    $1 == where { total += $2; text = text (text == "" ? "" : "; ") $2 ": " $3 }
    END { if (total > 0) printf "%d %s (%s)", total, what, text }'
}
everywhere=$(summary all skipped)
somewhere=$(summary some "ran in one build and were skipped in another")
line="all tests passed"
if [ -z "$everywhere" ]; then line="$line, none skipped"; else line="$line; $everywhere"; fi
[ -n "$somewhere" ] && line="$line; $somewhere"
if [ -n "$everywhere" ] && [ ! -d "$root/../shared/corpus" ]; then
  line="$line. The shared corpus of real effects and images is absent: the tests that read it look for"
  line="$line $(dirname "$root")/shared/corpus. To run them, put the project's shared folder"
  line="$line (cgfx-language.md and corpus/) beside this clone as ../shared."
fi
echo "$line"
