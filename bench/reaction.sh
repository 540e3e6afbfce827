#!/bin/sh
# What the desktop build and the page in Chromium and in Firefox add to each reaction time, in
# one run and with one tool (reaction_probe): each plays whole tests from outside, in a window
# on an X server of its own (1920 x 1080, openbox, the Finnish layout), and compares the mean
# reaction time the results screen reports with the true delay of its keys.
# Usage: bench/reaction.sh [tests]   (default 3, of 100 keys each)
#        PROGRAMS="firefox" bench/reaction.sh   measures only those named
#        SITE=dir SORMILOT=binary bench/reaction.sh   measures another build, such as an older one
# No figure is a pass or a fail: the table is for reading.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
tests=${1:-3}
"$here/scripts/install-packages.sh" reaction
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORMILOT_BENCH=ON -DSORMILOT_TESTS=OFF >/dev/null
cmake --build "$build" --target sormilot reaction_probe -j4 >/dev/null
make -C "$here" web >/dev/null
(cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
probe="$build/bench/reaction_probe"
site=$(realpath "${SITE:-$here/build/web/site}")
sormilot=$(realpath "${SORMILOT:-$build/sormilot}")

work=$(mktemp -d)
xvfb=""
wm=""
program=""
# The program goes first, so that it does not see its display vanish.
stop_session() {
    for pid in $program $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    done
    xvfb=""
    wm=""
    program=""
}
trap 'stop_session; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

start_session() {
    : >"$work/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    until [ -s "$work/display" ] && DISPLAY=:$(cat "$work/display") setxkbmap "fi" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.2
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    xdotool mousemove 0 0
    home="$work/$1"
    mkdir -p "$home"
}

measure_desktop() {
    start_session desktop
    (cd "$home" && HOME="$home" XDG_DATA_HOME="$home" exec "$sormilot") &
    program=$!
    "$probe" "$tests" >"$work/desktop.txt"
    stop_session
}

# measure_browser chromium|firefox
measure_browser() {
    start_session "$1"
    mkfifo "$work/$1.ready"
    SORMILOT_SITE_DIR="$site" \
        SORMILOT_GLYPHS="$here/build/web/generated/font_glyphs.cpp" \
        node "$here/bench/browser_window.mjs" "$1" "${QUERY:-}" >"$work/$1.ready" \
        2>"$work/$1.err" </dev/null &
    program=$!
    read -r _ <"$work/$1.ready" || { cat "$work/$1.err" >&2; exit 1; }
    # The keys go to the page, not to the address bar.
    window=$(xdotool search --sync --onlyvisible --class "$1" | tail -n 1)
    xdotool mousemove --window "$window" 5 400 click 1 mousemove 0 0
    sleep 0.5
    "$probe" "$tests" >"$work/$1.txt"
    stop_session
}

for name in ${PROGRAMS:-desktop chromium firefox}; do
    case $name in
        desktop) measure_desktop ;;
        *) measure_browser "$name" ;;
    esac
done

echo "added to each reaction time (reported mean - true mean), ms per key, $tests tests of 100 keys:"
for name in ${PROGRAMS:-desktop chromium firefox}; do
    printf '%-9s %s   (tests: %s)\n' "$name" \
        "$(awk '$1 == "added_ms_per_key" { print $2 }' "$work/$name.txt")" \
        "$(awk '$1 == "test" { printf "%s ", $11 }' "$work/$name.txt")"
done
echo "load: $(uptime)"
