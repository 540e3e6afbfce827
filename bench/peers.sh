#!/bin/sh
# Measures sormilot beside two typing tutors from Debian, tipp10 and klavaro, and beside two
# floors, in one run and with one tool (window_probe): exec to the first and the settled
# picture, processor use, wake-ups and memory while waiting for a key, key -> screen changed,
# and SIGTERM -> ended. The floors are a bare Xlib window (floor_xlib) and the least SDL2
# program with the game's window set-up (floor_sdl); each program is set against its own:
# sormilot against the SDL one, the others against the Xlib one. Each program runs under an X
# server of its own; the tutors get openbox, as their windows expect a window manager. The
# programs take turns, round after round, and the table gives the median of the rounds and
# their spread.
# Usage: bench/peers.sh [sormilot binary]   (default: a release build made here)
#        PROGRAMS="sormilot floor_sdl" bench/peers.sh   measures only those named
#        BEFORE=/path/to/older/sormilot bench/peers.sh  also measures an older build, as "before"
#        ROUNDS=3 IDLE_S=10 SIZE=1280x1024               the defaults
# No figure is a pass or a fail: the table is for reading.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
"$here/scripts/install-packages.sh" peers
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORMILOT_BENCH=ON -DSORMILOT_TESTS=OFF >/dev/null
cmake --build "$build" --target sormilot window_probe floor_xlib floor_sdl -j2 >/dev/null
sormilot=$(realpath "${1:-$build/sormilot}")
before=${BEFORE:+$(realpath "$BEFORE")}
probe="$build/bench/window_probe"
# Seconds of each wait measured; keys sent for key -> screen; the screen of sormilot and the
# floors (the tutors' scripted clicks need theirs).
idle_s=${IDLE_S:-10}
key_count=40
rounds=${ROUNDS:-3}
size=${SIZE:-1280x1024}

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
    out="$work/$1.$round.txt"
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

# measure_game NAME BINARY: the game from the intro to the menu.
measure_game() {
    start_session "$1" "$size" "fi"
    launch "$2"
    idle intro
    xdotool key x
    sleep 0.5
    # The name entry shows each letter and each erasure.
    keys a BackSpace
    xdotool type Bench
    xdotool key Return
    sleep 1
    idle instructions
    xdotool key space
    # The 2-second pause before the first key is ringed.
    sleep 0.2
    "$probe" idle "$program" 1.5 | sed "s/^/pause_/" >>"$out"
    # From the first ringed key on.
    sleep 0.35
    idle ringed
    "$probe" ringed 100
    sleep 0.5
    xdotool key Return
    sleep 1
    # The new entry flashes in the list while the menu waits.
    idle menu
    kill "$program"
    while kill -0 "$program" 2>/dev/null; do sleep 0.1; done
    # SIGTERM where the game sleeps longest: at the intro of a start of its own.
    program=$(in_home "$probe" launch -- "$2" | awk '$1 == "pid" { print $2 }')
    "$probe" stop "$program" >>"$out"
    program=""
    stop_session
}

measure_sormilot() {
    measure_game sormilot "$sormilot"
}

measure_before() {
    measure_game before "$before"
}

# measure_floor NAME: a floor shows one picture and changes it on each key.
measure_floor() {
    start_session "$1" "$size" "fi"
    launch "$build/bench/$1"
    idle intro
    keys a
    "$probe" stop "$program" >>"$out"
    program=""
    stop_session
}

measure_floor_sdl() {
    measure_floor floor_sdl
}

measure_floor_xlib() {
    measure_floor floor_xlib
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

all="sormilot${before:+ before} floor_sdl floor_xlib tipp10 klavaro"
programs=${PROGRAMS:-$all}
round=1
while [ "$round" -le "$rounds" ]; do
    for name in $programs; do
        "measure_$name"
    done
    round=$((round + 1))
done

# The table: one row a figure, one column a program: the median of the rounds, their spread,
# and the ratio of the median to the program's floor.
for name in $programs; do
    cat "$work/$name".*.txt | sed "s/^/$name /"
done | awk -v uptime="$(uptime)" -v programs="$programs" -v rounds="$rounds" '
    { values[$1, $2] = values[$1, $2] " " $3 }
    END {
        split("first_frame_ms settled_ms stop_ms intro_cpu_pct instructions_cpu_pct ringed_cpu_pct menu_cpu_pct pause_cpu_pct intro_wakeups_per_s instructions_wakeups_per_s ringed_wakeups_per_s menu_wakeups_per_s pause_wakeups intro_rss_mib key_median_ms key_p95_ms", rows, " ")
        split("exec -> first frame (ms)|exec -> settled intro (ms)|SIGTERM at the intro -> ended (ms)|CPU at the intro (% of a core)|CPU at the instructions (%)|CPU, key ringed (%)|CPU in the flashing menu (%)|CPU in the 2-s pause (%)|wake-ups/s at the intro|wake-ups/s at the instructions|wake-ups/s, key ringed|wake-ups/s in the flashing menu|wake-ups in the 2-s pause (1.5 s)|resident memory (MiB)|key -> screen median (ms)|key -> screen p95 (ms)", names, "|")
        count = split(programs, program, " ")
        floor_of["sormilot"] = "floor_sdl"; floor_of["before"] = "floor_sdl"
        floor_of["floor_sdl"] = "floor_xlib"; floor_of["tipp10"] = "floor_xlib"
        floor_of["klavaro"] = "floor_xlib"
        header = sprintf("| %-34s |", "figure (median, spread, x floor)")
        rule = "|------------------------------------|"
        for (p = 1; p <= count; p++) {
            header = header sprintf(" %-26s |", program[p])
            rule = rule "----------------------------|"
        }
        print header
        print rule
        for (i = 1; i in rows; i++) {
            line = sprintf("| %-34s |", names[i])
            for (p = 1; p <= count; p++) {
                cell = "n/a"
                m = median(values[program[p], rows[i]])
                if (m != "") {
                    cell = m " (" low " - " high ")"
                    f = median(values[floor_of[program[p]], rows[i]])
                    if (f != "" && f + 0 != 0) cell = cell sprintf(" x%.2f", m / f)
                }
                line = line sprintf(" %-26s |", cell)
            }
            print line
        }
        print ""
        print rounds " rounds; floors: sormilot against floor_sdl, the others against floor_xlib"
        print "load: " uptime
    }
    # The median of the values in a list; sets low and high to their spread.
    function median(list,    n, v, i, j, t) {
        n = split(list, v, " ")
        for (i = 1; i <= n; i++) if (v[i] == "n/a") return ""
        if (n == 0) return ""
        for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        low = v[1]; high = v[n]
        return n % 2 ? v[(n + 1) / 2] : sprintf("%.4g", (v[n / 2] + v[n / 2 + 1]) / 2)
    }
'
echo "not measured for the tutors and the floors: the game's own screens, the flashing menu and the pause"
