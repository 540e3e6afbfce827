#!/bin/sh
# Measures sormilot beside two typing tutors from Debian, tipp10 and klavaro, in one run and with
# one tool (window_probe): exec to the first and the settled picture, processor use, wake-ups
# and memory while waiting for a key, and key -> screen changed. Each program runs under an X
# server of its own; the tutors get openbox, as their windows expect a window manager.
# Usage: bench/peers.sh [sormilot binary]   (default: a release build made here)
#        PROGRAMS="tipp10" bench/peers.sh   measures only those named
# No figure is a pass or a fail: the table is for reading.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
"$here/scripts/install-packages.sh" peers
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORMILOT_BENCH=ON -DSORMILOT_TESTS=OFF >/dev/null
cmake --build "$build" --target sormilot window_probe -j2 >/dev/null
sormilot=$(realpath "${1:-$build/sormilot}")
probe="$build/bench/window_probe"
# Seconds of each wait measured; keys sent for key -> screen.
idle_s=10
key_count=40

work=$(mktemp -d)
xvfb=""
wm=""
program=""
stop_session() {
    for pid in $program $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    # The server must be gone before the next one takes a display.
    for pid in $program $wm $xvfb; do
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    done
    xvfb=""
    wm=""
    program=""
}
trap 'stop_session; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# start_session NAME WIDTHxHEIGHT LAYOUT [wm]
start_session() {
    # The server picks a free display and writes its number.
    : >"$work/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$2x24" 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    until [ -s "$work/display" ] && DISPLAY=:$(cat "$work/display") setxkbmap "$3" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.2
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    if [ "${4:-}" = wm ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
    # The pointer rests in a corner, where it shows no tooltip.
    xdotool mousemove 0 0
    home="$work/$1"
    mkdir -p "$home"
    cd "$home"
    out="$work/$1.txt"
    : >"$out"
}

# in_home COMMAND...: runs the command with the session's own home and settings.
in_home() {
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home" "$@"
}

# launch COMMAND...: starts the program, notes its pid and its start-up figures. A first start
# that is not measured goes before, as the tutors set up their files on their very first.
launch() {
    first=$(in_home "$probe" launch -- "$@" | awk '$1 == "pid" { print $2 }')
    kill "$first"
    while kill -0 "$first" 2>/dev/null; do sleep 0.1; done
    in_home "$probe" launch -- "$@" >>"$out"
    program=$(awk '$1 == "pid" { print $2 }' "$out")
}

# idle WHERE: processor use, wake-ups and memory while the program waits for a key.
idle() {
    "$probe" idle "$program" "$idle_s" | sed "s/^/$1_/" >>"$out"
}

# keys KEYSYM...: key -> screen changed.
keys() {
    "$probe" keys "$key_count" "$@" >>"$out"
}

focus() {
    window=$(xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}

measure_sormilot() {
    start_session sormilot 640x480 "fi"
    launch "$sormilot"
    idle intro
    xdotool key x
    sleep 0.5
    # The name entry shows each letter and each erasure.
    keys a BackSpace
    xdotool type Bench
    xdotool key Return
    sleep 0.5
    xdotool key space
    # The 2-second pause before the first key is ringed.
    sleep 0.2
    "$probe" idle "$program" 1.5 | sed "s/^/pause_/" >>"$out"
    sleep 1
    idle ringed
    "$probe" ringed 100
    sleep 0.5
    xdotool key Return
    sleep 1
    # The new entry flashes in the list while the menu waits.
    idle menu
    stop_session
}

measure_tipp10() {
    start_session tipp10 1024x768 us wm
    launch tipp10
    idle intro
    focus Introduction
    xdotool key Return
    # The main window takes the focus as it opens.
    "$probe" settle 1 20
    # Off with "Block Typing Errors", so that every key moves the lesson on, as in klavaro.
    xdotool mousemove 447 393 click 1 mousemove 0 0
    xdotool key alt+s
    "$probe" settle 1 20
    xdotool key space
    sleep 1
    idle ringed
    keys q
    stop_session
}

measure_klavaro() {
    start_session klavaro 1024x768 us wm
    launch klavaro
    idle intro
    window=$(xdotool search --sync --onlyvisible --name 'Main menu' | head -n 1)
    # The basic course's button, the second of the menu.
    xdotool mousemove --window "$window" 200 100 click 1
    xdotool mousemove 0 0
    focus 'Basic Course'
    "$probe" settle 1 20
    xdotool key space
    sleep 2
    idle ringed
    # Every key typed moves the exercise on, right or wrong.
    keys f j
    stop_session
}

for name in ${PROGRAMS:-sormilot tipp10 klavaro}; do
    "measure_$name"
done

if [ -n "${PROGRAMS:-}" ]; then
    for name in $PROGRAMS; do
        echo "== $name"
        cat "$work/$name.txt"
    done
    exit 0
fi

# The table: one row a figure, sormilot's ratio to each peer.
awk -v uptime="$(uptime)" '
    FNR == 1 { file++ }
    { value[file, $1] = $2 }
    END {
        split("first_frame_ms settled_ms intro_cpu_pct ringed_cpu_pct menu_cpu_pct intro_wakeups_per_s ringed_wakeups_per_s menu_wakeups_per_s pause_wakeups_per_s pause_cpu_pct intro_rss_mib key_median_ms key_p95_ms", rows, " ")
        split("exec -> first frame (ms)|exec -> settled intro (ms)|CPU at the intro/menu (% of a core)|CPU in an exercise, key ringed (%)|CPU in the flashing menu (%)|wake-ups/s at the intro/menu|wake-ups/s in an exercise|wake-ups/s in the flashing menu|wake-ups/s in the 2-s pause|CPU in the 2-s pause (%)|resident memory (MiB)|key -> screen median (ms)|key -> screen p95 (ms)", names, "|")
        printf "| %-38s | %9s | %9s | %9s | %11s | %11s |\n", "figure", "sormilot", "tipp10", "klavaro", "s / tipp10", "s / klavaro"
        printf "|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------", "-----------", "-----------", "-----------", "-------------", "-------------"
        for (i = 1; i in rows; i++) {
            s = value[1, rows[i]]; t = value[2, rows[i]]; k = value[3, rows[i]]
            if (s == "") s = "n/a"; if (t == "") t = "n/a"; if (k == "") k = "n/a"
            printf "| %-38s | %9s | %9s | %9s | %11s | %11s |\n", names[i], s, t, k, ratio(s, t), ratio(s, k)
        }
        print ""
        print "load: " uptime
    }
    function ratio(a, b) {
        if (a == "n/a" || b == "n/a" || b + 0 == 0) return "n/a"
        return sprintf("%.2f", a / b)
    }
' "$work/sormilot.txt" "$work/tipp10.txt" "$work/klavaro.txt"
echo "not measured for the tutors: the menu that flashes and the 2-second pause are sormilot's own"
