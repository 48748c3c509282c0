#!/bin/sh
# Runs one test program of a sanitizer build, and runs it again when the only
# thing that went wrong is that the leak checker crashed itself.
#
# At exit the leak checker stops the process's threads from a tracer thread
# of its own and scans their stacks and thread-local storage. The record it
# keeps of thread-local blocks that the dynamic loader hands out on demand
# (those of the GL driver's libraries, loaded at run time) now and then
# holds a range that is not memory at all ("DTLS 11 at
# 0x000000001113-0x001800002215" with log_threads=1), and the tracer dies
# reading it ("Tracer caught signal 11", then "LeakSanitizer has
# encountered a fatal error"): the check did not run. So the runtime keeps
# no such record (intercept_tls_get_addr=0). The leak check then scans less:
# an object held only from such storage would be reported as a leak; none
# is. Nothing that leaks can pass for held.
#
# Should the tracer still crash, the run is tried again, up to five times in
# all, each after a longer pause. A run that failed in any other way (a test
# failure, a leak report, an AddressSanitizer or UndefinedBehaviorSanitizer
# report) is passed on as it is, at once. The programs a test starts (the
# teqvis runs) inherit the setting.
#
# usage: sanitizer-test-runner.sh PROGRAM [ARGUMENT...]
#   LEAK_CHECK_RERUN_PAUSE  seconds of pause per run made so far (1)
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_tls_get_addr=0"
export ASAN_OPTIONS
out=$(mktemp "${TMPDIR:-/tmp}/leak-check-run.XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT

checker_crashed_alone() {
  grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
    ! grep -q -e "^\[  FAILED  \]" -e "detected memory leaks" -e "ERROR: AddressSanitizer" \
      -e "runtime error:" "$out"
}

attempt=1
while :; do
  status=0
  "$@" > "$out" 2>&1 || status=$?
  if [ "$status" -eq 0 ] || [ "$attempt" -ge 5 ] || ! checker_crashed_alone; then
    cat "$out"
    exit "$status"
  fi
  echo "sanitizer-test-runner: run $attempt ended with status $status because the leak checker crashed; running it again" >&2
  sleep $((attempt * ${LEAK_CHECK_RERUN_PAUSE:-1}))
  attempt=$((attempt + 1))
done
