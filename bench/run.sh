#!/bin/sh
# Builds the benchmark and runs it on a private Xvfb with the Finnish layout.
# Usage: bench/run.sh [test [test count] | poll [key count] | keys]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
"$here/scripts/install-packages.sh" bench
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORMILOT_BENCH=ON -DSORMILOT_TESTS=OFF >/dev/null
cmake --build "$build" --target sormilot_bench -j2 >/dev/null

display=:$((50 + $$ % 40))
Xvfb "$display" -noreset -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
# The layout can be set once the server is up.
tries=0
until DISPLAY=$display setxkbmap "fi" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 25 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.2
done
DISPLAY=$display "$build/bench/sormilot_bench" "$@"
