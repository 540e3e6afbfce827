#!/usr/bin/env bash
# Builds the zip and the installer in two fresh build trees and compares their bytes; the first
# tree's package stays in OUTPUT_DIR/a/package for the checks that read it.
# Usage: check_reproducible.sh SOURCE_DIR OUTPUT_DIR TOOLCHAIN_FILE WINDOWS_PREFIX BUILD_TYPE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

source_dir=$1
out=$2
toolchain=$3
prefix=$4
build_type=$5
need_tools cmake makensis zip x86_64-w64-mingw32-g++-posix

rm -rf "$out"
mkdir -p "$out"
# The two trees are built side by side; each is a whole cross build of its own.
build_tree() {
    local tree=$1
    if ! { cmake -S "$source_dir" -B "$out/$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DSORMILOT_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE="$build_type" \
        -DSORMILOT_TESTS=OFF >"$out/$tree.log" 2>&1 &&
        cmake --build "$out/$tree" --target windows_package -j 4 >>"$out/$tree.log" 2>&1; }; then
        tail -n 30 "$out/$tree.log"
        echo "FAILED: the build in $out/$tree"
        return 1
    fi
}
build_tree a &
first_build=$!
build_tree b || fail "a build of the package"
wait "$first_build" || fail "a build of the package"
first=$(hashes "$out/a/package")
second=$(hashes "$out/b/package")
echo "$first"
[[ "$(wc -l <<<"$first")" == 2 ]] || fail "the package is not one zip and one installer"
[[ "$first" == "$second" ]] || {
    echo "$second"
    fail "two builds of the same sources differ"
}
