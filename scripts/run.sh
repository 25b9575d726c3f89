#!/usr/bin/env bash
# Installs what is missing, builds, starts the platform simulator on loopback and the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

sim_pid=""
if [ -x build/sim/platform-sim ]; then
  build/sim/platform-sim --port 39100 --demo --idle-limit 3600 &
  sim_pid=$!
fi
cleanup() { if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; starting the client on a virtual display :77" >&2
  Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'cleanup; kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=:77
fi
build/app/ruvo
