#!/usr/bin/env bash
# Builds the Debian package of a build and checks its contents, its dependencies and what lintian
# says of it. With
# `--install`, also installs it with apt, runs it and removes it again: only as root where CI
# is set, on a machine that is thrown away afterwards; skipped (exit 77) everywhere else.
# Usage: check_package.sh BUILD_DIR VERSION OUTPUT_DIR [--install]
set -euo pipefail

build=$1
version=$2
out=$3
install=${4:-}
fail() {
    echo "FAILED: $*"
    exit 1
}

if [[ "$install" == --install ]]; then
    if ((EUID != 0)) || [[ -z "${CI:-}" ]]; then
        echo "skipped: installs packages only as root on CI"
        exit 77
    fi
    deb=$(ls "$out"/sormilot_"$version"_*.deb)
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y "$deb" </dev/null
    [[ "$(/usr/bin/sormilot --version)" == "sormilot $version" ]] || fail "the installed sormilot --version"
    [[ -f /usr/share/applications/sormilot.desktop ]] || fail "no menu entry after install"
    apt-get remove -y sormilot </dev/null
    [[ ! -e /usr/bin/sormilot ]] || fail "/usr/bin/sormilot is still there after apt-get remove"
    [[ ! -e /usr/share/applications/sormilot.desktop ]] || fail "the menu entry is still there"
    exit 0
fi

for tool in dpkg-deb dpkg-shlibdeps cpack lintian; do
    if ! command -v "$tool" >/dev/null; then
        [[ -z "${CI:-}" ]] || fail "$tool is not installed"
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || {
    cat "$out/cpack.log"
    fail "cpack"
}
deb=$(ls "$out"/sormilot_"$version"_*.deb)
echo "package: $deb, $(stat -c %s "$deb") bytes"

listing=$(dpkg-deb -c "$deb")
contents=$(awk '{print $6}' <<<"$listing" | grep -v '/$' | sort)
expected=(
    ./usr/bin/sormilot
    ./usr/share/applications/sormilot.desktop
    ./usr/share/metainfo/fi.sormilot.sormilot.metainfo.xml
    ./usr/share/man/man6/sormilot.6.gz
    ./usr/share/doc/sormilot/copyright
    ./usr/share/doc/sormilot/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/sormilot.png")
done
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ "$contents" != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$contents") || true
    fail "the package's files differ (- wanted, + packaged)"
fi
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/sormilot$' <<<"$listing" ||
    fail "the binary is not an executable owned by root"

[[ "$(dpkg-deb -f "$deb" Package)" == sormilot ]] || fail "package name"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libc6 libsdl2-2.0-0 libx11-6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# No error and no warning. The tags of lower levels that remain, and why they stay:
#  binary-has-unneeded-section: the compiler's name in .comment, some 40 bytes, which CPack's
#    strip keeps where Debian's own helpers would remove it.
#  hardening-no-fortify-functions: this check packs the Debug build, which has no optimiser for
#    _FORTIFY_SOURCE to work with; `make deb` packs the Release build, which has it.
explained='^(binary-has-unneeded-section|hardening-no-fortify-functions)$'
# The tags are judged below; a status other than 0 means lintian itself could not run.
report=$(lintian --display-info --pedantic --fail-on none "$deb" 2>"$out/lintian.log") ||
    fail "lintian did not run: $(cat "$out/lintian.log")"
echo "lintian: ${report:-no tags}"
while read -r level _ tag _; do
    [[ -n "$level" ]] || continue
    case "$level" in
        E: | W:) fail "lintian: $level $tag" ;;
        I: | P:) [[ "$tag" =~ $explained ]] || fail "lintian: $level $tag, which no comment here explains" ;;
    esac
done < <(grep -E '^[EWIPXO]: ' <<<"$report" || true)
[[ "$(dpkg-deb -f "$deb" Section)" == education ]] || fail "the section is $(dpkg-deb -f "$deb" Section)"
