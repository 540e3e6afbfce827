#!/bin/sh
# Builds and runs the top-ten store's figures on a 1 GiB sparse file in the given directory
# (default: the system's temporary directory).
# Usage: bench/store.sh [directory]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
"$here/scripts/install-packages.sh" bench
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORMILOT_BENCH=ON -DSORMILOT_TESTS=OFF >/dev/null
cmake --build "$build" --target sormilot_store_bench -j2 >/dev/null
"$build/bench/sormilot_store_bench" "$@"
