#!/usr/bin/env bash
# Cross-builds the Windows libraries that Debian does not ship for MinGW: a static SDL2 from
# Debian's own source of the installed libsdl2-dev version (video and events only) and
# GoogleTest from Debian's googletest sources. Installs them under DEPS_DIR/prefix; a second
# run with the same versions does nothing. What it builds is also kept in the user's cache
# (SORMILOT_CACHE_DIR, else ~/.cache/sormilot), so that another clone on the same machine takes
# it from there instead of building it again.
# Usage: scripts/windows-deps.sh DEPS_DIR [BUILD_OPTIONS...], the options those of cmake --build
# (-j 4, or none inside a make that shares its jobs).
set -euo pipefail

deps_dir=$(realpath -m "$1")
shift
build_options=("$@")
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
prefix="$deps_dir/prefix"

sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
stamp="$prefix/versions"
# Rebuilt when this script or the toolchain changes, whatever path they are called by.
wanted="sdl2 $sdl_version, googletest $gtest_version, $(cat "$toolchain" "$0" | sha1sum | cut -c1-12)"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]]; then
    exit 0
fi
rm -rf "$deps_dir"
mkdir -p "$deps_dir/source"

cache_root=${SORMILOT_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/sormilot}
cache="$cache_root/windows-deps-$(sha1sum <<<"$wanted" | cut -c1-16)"
if [[ -f "$cache/versions" && "$(cat "$cache/versions")" == "$wanted" ]]; then
    echo "The Windows libraries, from $cache"
    cp -a "$cache" "$prefix"
    exit 0
fi

echo "Fetching the source of SDL2 $sdl_version"
(cd "$deps_dir/source" && apt-get source -q libsdl2="$sdl_version" >"$deps_dir/source/apt-get.log" 2>&1) || {
    cat "$deps_dir/source/apt-get.log" >&2
    echo "apt-get source failed: is the deb-src entry there (scripts/install-packages.sh windows)?" >&2
    exit 1
}
sdl_source=$(find "$deps_dir/source" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)

# The two are built side by side, each in its own folder, and installed one after the other.
build_sdl() {
    local sdl_off=(SHARED TEST AUDIO JOYSTICK HAPTIC HIDAPI SENSOR POWER RENDER LOCALE MISC OPENGL
        OPENGLES VULKAN DIRECTX RENDER_D3D WASAPI)
    local sdl_options=() option
    for option in "${sdl_off[@]}"; do
        sdl_options+=("-DSDL_$option=OFF")
    done
    cmake -S "$sdl_source" -B "$deps_dir/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_STATIC=ON \
        "${sdl_options[@]}" >"$deps_dir/sdl2-configure.log" 2>&1 || {
        tail -n 40 "$deps_dir/sdl2-configure.log" >&2
        return 1
    }
    cmake --build "$deps_dir/sdl2-build" "${build_options[@]}" >"$deps_dir/sdl2-build.log" 2>&1 || {
        tail -n 40 "$deps_dir/sdl2-build.log" >&2
        return 1
    }
}
build_gtest() {
    cmake -S /usr/src/googletest -B "$deps_dir/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
        -Dgtest_disable_pthreads=OFF >"$deps_dir/gtest-configure.log" 2>&1 || {
        tail -n 40 "$deps_dir/gtest-configure.log" >&2
        return 1
    }
    cmake --build "$deps_dir/gtest-build" "${build_options[@]}" >"$deps_dir/gtest-build.log" 2>&1 || {
        tail -n 40 "$deps_dir/gtest-build.log" >&2
        return 1
    }
}
echo "Cross-building SDL2 (static, video and events only) and GoogleTest"
build_gtest &
gtest_build=$!
build_sdl
wait "$gtest_build"
cmake --install "$deps_dir/sdl2-build" >/dev/null
cmake --install "$deps_dir/gtest-build" >/dev/null

echo "$wanted" >"$stamp"

# Kept for the next clone; a cache that cannot be written is no failure.
if mkdir -p "$cache_root" 2>/dev/null && partial=$(mktemp -d "$cache_root/.windows-deps-XXXXXX"); then
    if ! { cp -a "$prefix/." "$partial/" && mv -T "$partial" "$cache" 2>/dev/null; }; then
        rm -rf "$partial"
    fi
fi
