#!/usr/bin/env bash
# Cross-builds the Windows program and its unit and whole-game tests, with warnings as errors.
# Needs no Wine: the tests are listed when ctest runs them. Skipped where the cross compiler is
# missing (failed where CI is set).
# Usage: scripts/windows-checks.sh WINDOWS_DIR [--configure-only | BUILD_OPTIONS...], the
# options those of cmake --build (-j 4, or none inside a make that shares its jobs).
set -euo pipefail

windows_dir=$(realpath -m "$1")
shift
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    "$repo/scripts/skip-part.sh" "the Windows build" \
        "the MinGW-w64 cross compiler (x86_64-w64-mingw32-g++-posix) is not installed" || exit
    exit 0
fi
configure_only=false
if [[ "${1:-}" == --configure-only ]]; then
    configure_only=true
    shift
fi
"$repo/scripts/windows-deps.sh" "$windows_dir/deps" "$@"
# Once configured, the build itself configures again when a CMake file changes.
if [[ ! -f "$windows_dir/checks/Makefile" ]]; then
    (cd "$repo" && cmake --preset windows-checks -B "$windows_dir/checks" \
        -DSORMILOT_WINDOWS_PREFIX="$windows_dir/deps/prefix" >/dev/null)
fi
if [[ "$configure_only" == false ]]; then
    cmake --build "$windows_dir/checks" "$@"
fi
