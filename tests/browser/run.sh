#!/bin/sh
# The browser tests of teqvis edit: puppeteer-core from the lockfile (no
# browser is downloaded: the tests use the chromium on PATH), then node's
# test runner. Usage: run.sh [TEQVIS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../build/release/tools/teqvis/teqvis}
cd "$here"
# npm keeps its cache under HOME.
[ -n "${HOME:-}" ] || { HOME=$(mktemp -d); export HOME; }
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
TEQVIS_BIN="$tool" node --test editor.test.mjs
