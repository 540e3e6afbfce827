#!/usr/bin/env bash
# Builds the zip and the installer in build trees of their own: `build` makes the first tree,
# whose package the other checks read (again only what changed, when the tree is there from a
# run before); `compare` makes a second one, always from nothing, and compares its bytes with the
# first's.
# Usage: check_reproducible.sh build|compare SOURCE_DIR OUTPUT_DIR TOOLCHAIN_FILE WINDOWS_PREFIX
#        BUILD_TYPE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode=$1
source_dir=$2
out=$3
toolchain=$4
prefix=$5
build_type=$6
need_tools cmake makensis zip x86_64-w64-mingw32-g++-posix

build_tree() {
    local tree=$out/$1
    [[ "$2" == again ]] || rm -rf "$tree"
    mkdir -p "$tree"
    if ! { cmake -S "$source_dir" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DSORMILOT_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE="$build_type" \
        -DSORMILOT_TESTS=OFF >"$tree.log" 2>&1 &&
        cmake --build "$tree" --target windows_package -j 4 >>"$tree.log" 2>&1; }; then
        tail -n 30 "$tree.log"
        fail "the build in $tree"
    fi
}

case "$mode" in
    build) build_tree a again ;;
    compare)
        build_tree b fresh
        first=$(hashes "$out/a/package")
        second=$(hashes "$out/b/package")
        echo "$first"
        [[ "$(wc -l <<<"$first")" == 2 ]] || fail "the package is not one zip and one installer"
        [[ "$first" == "$second" ]] || {
            echo "$second"
            fail "two builds of the same sources differ"
        }
        ;;
    *) fail "usage: $0 build|compare ..." ;;
esac
