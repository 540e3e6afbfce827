#!/usr/bin/env bash
# The Windows tests: the unit and whole-game tests cross-built and run under Wine by ctest, then
# the end-to-end suite of the native build driving sormilot.exe under Wine in its own X servers,
# several at once. Skipped, not passed, where the cross compiler or Wine is missing or cannot
# start; where CI is set, that fails instead.
# Usage: scripts/windows-tests.sh WINDOWS_DIR JOBS [UNIT_JOBS]: JOBS end-to-end tests at once,
# each with a Wine prefix of its own, and UNIT_JOBS (default JOBS) unit tests. The end-to-end
# suite is the native checks build's (ctest's preset windows-e2e, which also names the file of
# Wine prefixes that this script writes).
set -euo pipefail

windows_dir=$(realpath -m "$1")
jobs=${2:-4}
unit_jobs=${3:-$jobs}
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")

skip() {
    "$repo/scripts/skip-part.sh" "the Windows tests" "$1" || exit
    exit 0
}

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver setarch; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Already built inside `make test`; then this finds nothing to do.
"$repo/scripts/windows-checks.sh" "$windows_dir" -j "$jobs"

# Everything Wine makes stays in one folder that goes at the end: the prefixes, and the server
# folders (wine-XXXXXX) that Debian's Wine makes under TMPDIR and never removes. Wine stores
# file names in the locale's charset: a UTF-8 one that every Debian has, whatever the caller's.
work=$(mktemp -d "${TMPDIR:-/tmp}/sormilot-windows-XXXXXX")
export TMPDIR="$work/tmp" LC_ALL=C.UTF-8
mkdir "$TMPDIR"
cleanup() {
    local prefix
    for prefix in "$work/unit" "$work/second" "$work"/e2e/*/; do
        if [[ -d "$prefix" ]]; then
            WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The end-to-end tests start the Windows program in a Latin-1 locale, where Wine gives the keys
# of å, ä, ö and § both their scan codes and their characters (tests/e2e/program_under_test.cpp).
# Debian's locales package has what localedef makes it of; the C locale is what is left without.
mkdir "$work/locale"
if localedef -i en_US -f ISO-8859-1 "$work/locale/en_US.ISO-8859-1" >"$work/localedef.log" 2>&1; then
    export SORMILOT_WINE_LOCALE=en_US.ISO-8859-1 SORMILOT_WINE_LOCPATH="$work/locale"
else
    echo "windows-tests: no Latin-1 locale, so the Windows program runs in the C locale:" \
        "$(tail -n 1 "$work/localedef.log")" >&2
fi

# A Wine set-up of its own, made anew: nothing of a developer's own takes part. The overrides
# stop Wine asking for add-ons that cannot be downloaded. The unit tests open no window;
# without a display Wine puts none on the developer's desktop.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$work/unit"
if ! setarch -R wineboot --init >"$work/wineboot.log" 2>&1 || ! wineserver -w; then
    skip "Wine cannot start: $(tail -n 3 "$work/wineboot.log")"
fi
# One prefix for each end-to-end job, copied before the unit tests use the first: a copy takes
# half a second, a wineboot several. One more stands for a second PC that shares a folder with
# the first (tests/os/windows/windows_shared_folder_tests.cpp).
cp -a "$WINEPREFIX" "$work/second"
export SORMILOT_SECOND_WINE_PREFIX="$work/second"
mkdir "$work/e2e"
resources=()
for ((id = 0; id < jobs; ++id)); do
    cp -a "$WINEPREFIX" "$work/e2e/$id"
    resources+=("{\"id\": \"$id\", \"slots\": 1}")
done
# The unit tests and the end-to-end suite run side by side: they share no prefix.
(
    cd "$windows_dir/checks"
    ctest --output-on-failure --no-tests=error -j "$unit_jobs" \
        ${SORMILOT_RESULTS:+--output-junit "$SORMILOT_RESULTS/windows-tests-unit.xml"}
    wineserver -w
) &
unit_tests=$!

# The end-to-end suite, one X server per test, each test with a prefix of the pool that ctest
# hands out, so that no two programs meet in one Wine. Left out: the POSIX signals, which a
# program under Wine cannot receive; the lock held with flock, which the Windows lock does not
# see (the Windows tests above hold it from a Windows process); the X server ended under the
# game, which Wine's own X driver answers, since Windows has no X; the tests that start no
# program or the native one only (its options, pictures and Linux package); a change of layout
# while the game runs, which Wine reads from X only at the start and never tells a program of
# (Windows tells it as a change of input language).
(IFS=,; echo "{\"version\": {\"major\": 1, \"minor\": 0},
  \"local\": [{\"wine_prefix\": [${resources[*]}]}]}") >"$work/e2e/resources.json"
e2e_status=0
(
    cd "$repo"
    SORMILOT_E2E_PROGRAM="$windows_dir/checks/sormilot.exe" SORMILOT_WINE_PREFIXES="$work/e2e" \
        SORMILOT_WINE_RESOURCES="$work/e2e/resources.json" \
        ctest --preset windows-e2e -j "$jobs" \
        ${SORMILOT_RESULTS:+--output-junit "$SORMILOT_RESULTS/windows-tests-e2e.xml"} \
        -E 'TerminationSignals|LockedDirectory|LostDisplay|ScreenCapture|ProgramOptions|Screenshots|LayoutChange'
) || e2e_status=$?
unit_status=0
wait "$unit_tests" || unit_status=$?
((e2e_status == 0 && unit_status == 0))
