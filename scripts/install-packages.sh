#!/usr/bin/env bash
# Installs the Debian packages that `make run` or `make test` needs, only those that are missing.
# Usage: scripts/install-packages.sh run|check|test|web|windows|bench|reaction|deb|peers
set -euo pipefail

run_packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev zlib1g-dev console-setup-linux)
# `make check`: the unit and whole-game tests, the format and static checks (the lint script
# lists the files with git).
check_packages=(libgtest-dev clang-tidy clang-format shellcheck python3 git)
test_packages=("${check_packages[@]}" xvfb xdotool x11-xkb-utils xkb-data libx11-dev)
# The second compiler; the clang build also compiles the benchmark, which needs XTest.
test_packages+=(clang libxtst-dev)
# The desktop tests: a window manager, the checkers of the installed files, the package tools.
test_packages+=(openbox desktop-file-utils appstream groff-base dpkg-dev file lintian)
# The clock set back under a running game, in the end-to-end tests.
test_packages+=(faketime libfaketime)
# A top-ten list shared through an ACL, in the system tests.
test_packages+=(acl)
# The Windows build: the cross compiler, SDL2's and GoogleTest's sources, the installer's
# compiler, Wine to test it and the locale sources for the Latin-1 locale it runs in.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev googletest zip nsis wine wine64 locales)
# The Windows package's tests: its resources read back, a pack signed with a test certificate.
windows_test_packages=(icoutils unzip python3 osslsigncode openssl)

# The web page's build and its browser tests; node 20 may come from elsewhere than Debian.
web_packages=(emscripten zlib1g-dev console-setup-linux cmake make g++ python3)
web_test_packages=(chromium firefox-esr nodejs)
# Some node packages bring their own npm, which Debian's npm would conflict with.
command -v npm >/dev/null || web_test_packages+=(npm)

case "${1:-}" in
    run) wanted=("${run_packages[@]}") ;;
    check) wanted=("${run_packages[@]}" "${check_packages[@]}") ;;
    test) wanted=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
        "${windows_packages[@]}" "${windows_test_packages[@]}") ;;
    web) wanted=("${web_packages[@]}") ;;
    deb) wanted=("${run_packages[@]}" dpkg-dev file) ;;
    windows)
        wanted=("${run_packages[@]}" "${windows_packages[@]}")
        # A signed build signs with osslsigncode.
        [[ -z "${SORMILOT_SIGNING_CERT:-}" ]] || wanted+=(osslsigncode)
        ;;
    bench) wanted=("${run_packages[@]}" "${test_packages[@]}" libxtst-dev libxdamage-dev) ;;
    # bench/reaction.sh: the desktop build and the page in both browsers, played from outside.
    reaction) wanted=("${run_packages[@]}" "${test_packages[@]}" libxext-dev libxdamage-dev "${web_packages[@]}"
        "${web_test_packages[@]}") ;;
    # bench/peers.sh: two typing tutors to compare with, and a window manager for them.
    peers) wanted=("${run_packages[@]}" "${test_packages[@]}" libxtst-dev libxext-dev libxdamage-dev tipp10
        klavaro openbox) ;;
    *)
        echo "usage: $0 run|check|test|web|windows|bench|reaction|deb|peers" >&2
        exit 2
        ;;
esac

# Where apt's sources are; another folder only for the tests of this script.
apt_dir=${SORMILOT_APT_DIR:-/etc/apt}
sources_dir=$apt_dir/sources.list.d

# The deb-src twin of every enabled stanza of type deb in the deb822 files given, each stanza
# as it stands but for its Types line (a key inline in Signed-By included).
deb822_deb_src() {
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
        {
            count = split($0, lines, "\n")
            types_at = 0
            enabled = 1
            for (i = 1; i <= count; i++) {
                field = tolower(lines[i])
                if (field ~ /^types:/) {
                    types_at = i
                    types = " " substr(field, 7) " "
                } else if (field ~ /^enabled:/) {
                    enabled = field !~ /^enabled:[ \t]*(no|false|without|off|disable|0)[ \t]*$/
                }
            }
            if (!types_at || !enabled || types !~ /[ \t]deb[ \t]/ || types ~ /[ \t]deb-src[ \t]/) {
                next
            }
            lines[types_at] = "Types: deb-src"
            stanza = lines[1]
            for (i = 2; i <= count; i++) {
                stanza = stanza "\n" lines[i]
            }
            print stanza
        }' "$@"
}

# The deb-src twin of every deb line of the one-line files given.
one_line_deb_src() {
    awk '/^[ \t]*deb[ \t]/ { sub(/^[ \t]*deb/, "deb-src"); print }' "$@"
}

# Puts CONTENT in place as the source file NAME, whole or not at all: an interrupted run leaves
# at most the temporary, which apt ignores and the next run replaces. No content, no file.
place_source_file() {
    local name=$1 content=$2
    local target=$sources_dir/$name
    if [[ -s "$content" ]]; then
        "${as_root[@]}" install -m 0644 "$content" "$target.tmp~"
        "${as_root[@]}" mv -f "$target.tmp~" "$target"
    else
        "${as_root[@]}" rm -f "$target" "$target.tmp~"
    fi
}

# Adds deb-src entries for every archive apt takes binary packages from, in the format of the
# file each comes from. Our own files are made again from the others on every run.
add_deb_src() {
    echo "Adding deb-src entries for the Debian archive in use"
    local deb822_files=() one_line_files=() file
    [[ -f "$apt_dir/sources.list" ]] && one_line_files+=("$apt_dir/sources.list")
    for file in "$sources_dir"/*.list "$sources_dir"/*.sources; do
        case "$file" in
            */sormilot-deb-src.*) ;;
            *.list) [[ -f "$file" ]] && one_line_files+=("$file") ;;
            *.sources) [[ -f "$file" ]] && deb822_files+=("$file") ;;
        esac
    done
    made=$(mktemp -d)
    trap 'rm -rf "$made"' EXIT
    : >"$made/sources"
    : >"$made/list"
    ((${#deb822_files[@]} == 0)) || deb822_deb_src "${deb822_files[@]}" >"$made/sources"
    ((${#one_line_files[@]} == 0)) || one_line_deb_src "${one_line_files[@]}" >"$made/list"
    if [[ ! -s "$made/sources" && ! -s "$made/list" ]]; then
        echo "No deb entries in $apt_dir: the Windows build cannot fetch SDL2's source" >&2
    fi
    place_source_file sormilot-deb-src.sources "$made/sources"
    place_source_file sormilot-deb-src.list "$made/list"
}

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != installed ]]; then
        missing+=("$package")
    fi
done

# The Windows build fetches SDL2's source with apt-get source, which needs deb-src entries.
need_sources=false
if [[ "$1" == test || "$1" == windows ]] && [[ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]]; then
    need_sources=true
fi

if ((${#missing[@]} == 0)) && [[ "$need_sources" == false ]]; then
    exit 0
fi

if ((EUID == 0)); then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "These Debian packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "Install them as root, then run make again." >&2
    exit 1
fi

if [[ "$need_sources" == true ]]; then
    add_deb_src
fi

# No terminal is needed: CI runs this with no standard input.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
if ((${#missing[@]} > 0)); then
    echo "Installing missing Debian packages: ${missing[*]}"
    # Another apt may hold the lock for a while.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" </dev/null
fi
