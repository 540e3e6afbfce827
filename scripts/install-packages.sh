#!/usr/bin/env bash
# Installs the Debian packages that `make run` or `make test` needs, only those that are missing.
# Usage: scripts/install-packages.sh run|check|test|web|windows|bench|deb|peers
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
# The Windows build: the cross compiler, SDL2's and GoogleTest's sources, the installer's
# compiler, Wine to test it.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev googletest zip nsis wine wine64)
# The Windows package's tests: its resources read back, a pack signed with a test certificate.
windows_test_packages=(icoutils unzip python3 osslsigncode openssl)

# The web page's build and its browser tests; node 20 may come from elsewhere than Debian.
web_packages=(emscripten zlib1g-dev console-setup-linux cmake make g++ python3)
web_test_packages=(chromium nodejs)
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
    bench) wanted=("${run_packages[@]}" "${test_packages[@]}" libxtst-dev) ;;
    # bench/peers.sh: two typing tutors to compare with, and a window manager for them.
    peers) wanted=("${run_packages[@]}" "${test_packages[@]}" libxtst-dev libxext-dev tipp10 klavaro openbox) ;;
    *)
        echo "usage: $0 run|check|test|web|windows|bench|deb|peers" >&2
        exit 2
        ;;
esac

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
    echo "Adding deb-src entries for the Debian archive in use"
    # The same archives as the binary packages, in either format apt may be set up with.
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee /etc/apt/sources.list.d/sormilot-deb-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${as_root[@]}" tee /etc/apt/sources.list.d/sormilot-deb-src.list >/dev/null
    fi
fi

# No terminal is needed: CI runs this with no standard input.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
if ((${#missing[@]} > 0)); then
    echo "Installing missing Debian packages: ${missing[*]}"
    # Another apt may hold the lock for a while.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" </dev/null
fi
