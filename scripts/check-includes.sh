#!/usr/bin/env bash
# Fails when an include in src/ points up the layers, or when an operating system's or a
# backend's header or call stands outside its own folder. Run from anywhere; prints each fault.
#
# Layers, lowest first: platform/ < game/ < typing/, results/ (side by side) < flow/ < main.cpp.
# platform/<backend>/ stands on platform/ and is included by nothing outside its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# A call of one of these, not in a comment: a global ::open( or one of the names that only POSIX has.
readonly POSIX_CALL='^[^/]*((^|[^[:alnum:]_])::(open|close|rename|unlink|write|read)|\<(sigaction|sigemptyset|localtime_r|gmtime_r|fsync|fdatasync|flock|fchmod|getpid))[[:space:]]*\('

faults=0
fault() {
    echo "$1: $2" >&2
    faults=$((faults + 1))
}

# The folders of src/ that a file may include from.
allowedFolders() {
    case "$1" in
        src/platform/*/*)
            local backend=${1#src/platform/}
            echo "platform platform/${backend%%/*}"
            ;;
        src/platform/*) echo "platform" ;;
        src/game/*) echo "game platform" ;;
        src/typing/*) echo "typing game platform" ;;
        src/results/*) echo "results game platform" ;;
        src/flow/*) echo "flow typing results game platform" ;;
        src/main.cpp) echo "flow game platform" ;;
        *) echo "" ;;
    esac
}

# The folder that a quoted include names: "platform/sdl/x.h" is platform/sdl, "game/x.h" is game.
folderOf() {
    local path=$1
    local first=${path%%/*}
    local rest=${path#*/}
    if [[ $first == platform && $rest == */* ]]; then
        echo "platform/${rest%%/*}"
    else
        echo "$first"
    fi
}

# The one folder where a system header may appear, or nothing when it may appear anywhere.
homeOfSystemHeader() {
    case "$1" in
        SDL*) echo "src/platform/sdl" ;;
        X11/*) echo "src/platform/sdl" ;;
        emscripten*) echo "src/platform/web" ;;
        windows.h | winbase.h | winuser.h | fileapi.h | synchapi.h | shlobj.h | shellapi.h | \
            io.h | direct.h | winsock2.h) echo "src/platform/windows" ;;
        unistd.h | fcntl.h | signal.h | pthread.h | dirent.h | poll.h | termios.h | dlfcn.h | \
            pwd.h | sys/*) echo "src/platform/posix" ;;
        *) echo "" ;;
    esac
}

while IFS= read -r file; do
    allowed=" $(allowedFolders "$file") "
    # shellcheck disable=SC2094 # fault only names the file it reads, and writes to stderr
    while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            included=${BASH_REMATCH[1]}
            [[ $included == */* ]] || continue  # a file of the same folder
            folder=$(folderOf "$included")
            if [[ $allowed != *" $folder "* ]]; then
                fault "$file" "includes \"$included\": $folder is not below ${file#src/}"
            fi
        elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            home=$(homeOfSystemHeader "$header")
            if [[ -n $home && $file != "$home"/* ]]; then
                fault "$file" "includes <$header>, which belongs in $home/"
            fi
        fi
    done <"$file"
    if [[ $file != src/platform/posix/* ]]; then
        while IFS= read -r call; do
            fault "$file" "calls POSIX outside src/platform/posix/: $call"
        done < <(grep -nE "$POSIX_CALL" "$file" || true)
    fi
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if ((faults > 0)); then
    echo "check-includes: $faults fault(s)" >&2
    exit 1
fi
