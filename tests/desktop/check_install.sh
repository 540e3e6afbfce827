#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR under a prefix of its own and checks what lands
# there: the tree, the menu entry, the software-centre description, the icons, the man page and
# the changelog.
# Usage: check_install.sh BUILD_DIR VERSION     (exit 77: a checking tool is missing, skipped)
set -euo pipefail

build=$1
version=$2
for tool in desktop-file-validate appstreamcli groff file; do
    if ! command -v "$tool" >/dev/null; then
        [[ -z "${CI:-}" ]] || {
            echo "FAILED: $tool is not installed"
            exit 1
        }
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/opt/sormilot-check
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null
root=$dest$prefix
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

expected=(
    bin/sormilot
    share/applications/sormilot.desktop
    share/metainfo/fi.sormilot.sormilot.metainfo.xml
    share/man/man6/sormilot.6.gz
    share/doc/sormilot/copyright
    share/doc/sormilot/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/sormilot.png")
done
actual=$(cd "$dest" && find . -type f | sed "s|^\./${prefix#/}/||" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ "$actual" != "$wanted" ]]; then
    fail "the installed tree differs (- wanted, + installed):"
    diff <(echo "$wanted") <(echo "$actual") || true
fi

[[ -x $root/bin/sormilot ]] || fail "bin/sormilot is not executable"
[[ "$("$root/bin/sormilot" --version)" == "sormilot $version" ]] || fail "the installed binary's --version"

# Hints too: one of them is a second main category, which lists the program twice in a menu.
complaints=$(desktop-file-validate "$root/share/applications/sormilot.desktop" 2>&1) ||
    fail "desktop-file-validate: $complaints"
[[ -z "$complaints" ]] || fail "desktop-file-validate: $complaints"
grep -qx 'Categories=Education;' "$root/share/applications/sormilot.desktop" ||
    fail "the menu entry's categories are not Education alone"
# The English game is the entry's second action, and that action starts the game in English.
english_exec=$(sed -n '/^\[Desktop Action english\]/,/^\[/s/^Exec=//p' "$root/share/applications/sormilot.desktop")
[[ "$english_exec" == "sormilot --language en" ]] || fail "the English action starts '$english_exec'"
"$root/bin/sormilot" --language en --version >/dev/null || fail "the installed binary refuses --language en"
# The pedantic hints too, which the validator prints but passes.
metainfo=$root/share/metainfo/fi.sormilot.sormilot.metainfo.xml
complaints=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $complaints"
! grep -E '^[EWIP]: ' <<<"$complaints" || fail "appstreamcli validate --pedantic has the complaints above"
for part in "<release version=\"$version\"" '<screenshot type="default">' '/results.png</image>' \
    '<summary xml:lang="fi">'; do
    grep -qF -- "$part" "$metainfo" || fail "the metainfo lacks $part"
done

for size in 16 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/sormilot.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
done

man_page=$root/share/man/man6/sormilot.6.gz
warnings=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[[ -z "$warnings" ]] || fail "groff warns about the man page: $warnings"
text=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou 2>/dev/null)
for part in "SORMILOT(6)" "sormilot $version" KEYS OPTIONS --windowed --help --version \
    sormilot.top Alt+Enter Esc "EXIT STATUS"; do
    grep -qF -- "$part" <<<"$text" || fail "the man page does not mention $part"
done

zcat "$root/share/doc/sormilot/changelog.gz" | head -n 1 | grep -qF "sormilot ($version) " ||
    fail "the changelog's newest entry is not version $version"

exit $failed
