#!/bin/sh
# The sanitizer builds' test runner: which runs it makes again, and what it
# passes on. A stand-in program plays each run's part from a script of
# outcomes, one word per run.
set -eu
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/program.sh" <<'PROGRAM'
#!/bin/sh
# usage: program.sh COUNTER OUTCOME... ; plays the outcome of this run
counter=$1; shift
run=$(($(cat "$counter" 2>/dev/null || echo 0) + 1))
echo "$run" > "$counter"
eval "outcome=\${$run:-pass}"
crash() {
  echo "Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2" >&2
  echo "==1==LeakSanitizer has encountered a fatal error." >&2
}
case $outcome in
  pass) echo "[  PASSED  ] 1 test."; exit 0 ;;
  crash) echo "[  PASSED  ] 1 test."; crash; exit 134 ;;
  failedthencrash) echo "[  FAILED  ] Suite.Case"; crash; exit 134 ;;
  leak) echo "ERROR: LeakSanitizer: detected memory leaks" >&2; exit 23 ;;
  asan) echo "ERROR: AddressSanitizer: heap-use-after-free" >&2; crash; exit 134 ;;
esac
PROGRAM

failures=0
# outcomes of successive runs | status expected | runs expected
while read -r outcomes status runs; do
  rm -f "$work/counter"
  got=0
  LEAK_CHECK_RERUN_PAUSE=0 sh "$runner" sh "$work/program.sh" "$work/counter" $(echo "$outcomes" | tr , ' ') \
    > "$work/out" 2>&1 || got=$?
  made=$(cat "$work/counter")
  if [ "$got" != "$status" ] || [ "$made" != "$runs" ]; then
    echo "FAIL: outcomes $outcomes: status $got after $made runs, expected $status after $runs"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done <<'CASES'
pass 0 1
crash,pass 0 2
crash,crash,crash,crash,pass 0 5
crash,crash,crash,crash,crash,pass 134 5
failedthencrash,pass 134 1
leak,pass 23 1
asan,pass 134 1
CASES

# What the last run printed is passed on, and nothing of a rerun run.
rm -f "$work/counter"
LEAK_CHECK_RERUN_PAUSE=0 sh "$runner" sh "$work/program.sh" "$work/counter" crash pass > "$work/out" 2>/dev/null
if [ "$(cat "$work/out")" != "[  PASSED  ] 1 test." ]; then
  echo "FAIL: the output of a rerun run: $(cat "$work/out")"
  failures=$((failures + 1))
fi
# The program runs with the caller's sanitizer options and the runner's own.
options=$(ASAN_OPTIONS=detect_leaks=1 sh "$runner" sh -c 'echo "$ASAN_OPTIONS"')
if [ "$options" != "detect_leaks=1:intercept_tls_get_addr=0" ]; then
  echo "FAIL: the program's sanitizer options: $options"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
