#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Ends with CTest's summary.
#   LABEL=<label>  run only the tests of one subsystem (ctest -L)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

# Tests that need an OpenGL context run on this virtual display.
if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
fi

args=(--output-on-failure --timeout 600)
if [ -n "${LABEL:-}" ]; then args+=(-L "$LABEL"); fi
cd build
ctest "${args[@]}"
