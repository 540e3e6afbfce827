#!/usr/bin/env bash
# The Windows tests: the unit and whole-game tests cross-built and run under Wine by ctest, then
# the end-to-end suite of the native build driving sormilot.exe under Wine in its own X servers.
# Skipped, not passed, where the cross compiler or Wine is missing.
# Usage: scripts/windows-tests.sh WINDOWS_DIR NATIVE_CHECKS_DIR JOBS
set -euo pipefail

windows_dir=$(realpath -m "$1")
native_dir=$(realpath -m "$2")
jobs=${3:-4}
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver setarch; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: the Windows tests: $tool is not installed"
        exit 0
    fi
done
# Already built inside `make test`; then this finds nothing to do.
"$repo/scripts/windows-checks.sh" "$windows_dir" -j "$jobs"

# A Wine set-up of its own, made anew: nothing of a developer's own takes part. The overrides
# stop Wine asking for add-ons that cannot be downloaded.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/sormilot-wine-XXXXXX")
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
# The unit tests open no window; without a display Wine puts none on the developer's desktop.
(
    unset DISPLAY WAYLAND_DISPLAY
    setarch -R wineboot --init >/dev/null 2>&1
    wineserver -w
    cd "$windows_dir/checks"
    ctest --output-on-failure --no-tests=error -j "$jobs"
    wineserver -w
)

# The end-to-end suite, one X server per test. Left out: the POSIX signals, which a program
# under Wine cannot receive; the lock held with flock, which the Windows lock does not see
# (the Windows tests above hold it from a Windows process); the tests that start no program
# or the native one only (its options, pictures and Linux package).
cd "$native_dir"
SORMILOT_E2E_PROGRAM="$windows_dir/checks/sormilot.exe" \
    ctest --output-on-failure --no-tests=error -L e2e -LE install \
    -E 'TerminationSignals|LockedDirectory|ScreenCapture|ProgramOptions|Screenshots'
