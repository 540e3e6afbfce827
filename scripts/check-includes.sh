#!/usr/bin/env bash
# Fails when an operating system's or a toolkit's header or call stands outside its own folder
# of src/, or when an include goes around the layers with a relative path. Run from anywhere;
# prints each fault.
#
# Which folder of src/ may include which is the build's own rule: each folder is a library that
# sees only its own headers and those of the libraries it uses (cmake/libraries.cmake), so an
# include that points up the layers does not compile. This script is the net for what the
# build cannot see: the system's headers, which every library can reach.
set -euo pipefail
cd "$(dirname "$0")/.."

# A call of one of these, not in a comment: a global ::open( or one of the names that only POSIX has.
readonly POSIX_CALL='^[^/]*((^|[^[:alnum:]_])::(open|close|rename|unlink|write|read)|\<(sigaction|sigemptyset|localtime_r|gmtime_r|fsync|fdatasync|flock|fchmod|getpid))[[:space:]]*\('

faults=0
fault() {
    echo "$1: $2" >&2
    faults=$((faults + 1))
}

# The one folder where a system header may appear, or nothing when it may appear anywhere.
homeOfSystemHeader() {
    case "$1" in
        SDL*) echo "src/backends/sdl" ;;
        X11/*) echo "src/backends/sdl" ;;
        emscripten*) echo "src/backends/web" ;;
        windows.h | winbase.h | winuser.h | fileapi.h | synchapi.h | shlobj.h | shellapi.h | \
            io.h | direct.h | winsock2.h) echo "src/os/windows" ;;
        unistd.h | fcntl.h | signal.h | pthread.h | dirent.h | poll.h | termios.h | dlfcn.h | \
            pwd.h | sys/*) echo "src/os/posix" ;;
        *) echo "" ;;
    esac
}

while IFS= read -r file; do
    # shellcheck disable=SC2094 # fault only names the file it reads, and writes to stderr
    while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            included=${BASH_REMATCH[1]}
            if [[ $included == ../* || $included == */../* ]]; then
                fault "$file" "includes \"$included\": a relative path goes around the layers"
            fi
        elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            home=$(homeOfSystemHeader "$header")
            if [[ -n $home && $file != "$home"/* ]]; then
                fault "$file" "includes <$header>, which belongs in $home/"
            fi
        fi
    done <"$file"
    if [[ $file != src/os/posix/* ]]; then
        while IFS= read -r call; do
            fault "$file" "calls POSIX outside src/os/posix/: $call"
        done < <(grep -nE "$POSIX_CALL" "$file" || true)
    fi
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if ((faults > 0)); then
    echo "check-includes: $faults fault(s)" >&2
    exit 1
fi
