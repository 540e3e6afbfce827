#!/usr/bin/env bash
# Reads back what Explorer and Windows' loader see of the packed program and the installer:
# the icon at every size, the version information, the manifest, the PE header's Windows
# version and time stamp; and what the zip holds.
# Usage: check_resources.sh PACKAGE_DIR VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

package=$1
version=$2
need_tools wrestool icotool unzip python3 x86_64-w64-mingw32-objdump
zip_file=$package/sormilot-$version-windows.zip
setup=$package/sormilot-setup-$version.exe
[[ -f "$zip_file" && -f "$setup" ]] || fail "no zip or installer of version $version in $package"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
listing=$(unzip -Z1 "$zip_file")
[[ "$listing" == $'sormilot/LICENSE.txt\nsormilot/NOTICES.txt\nsormilot/README.txt\nsormilot/sormilot.exe' ]] ||
    fail "the zip holds: $listing"
unzip -q "$zip_file" -d "$work"
exe=$work/sormilot/sormilot.exe

readme=$work/sormilot/README.txt
[[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" == efbbbf ]] || fail "README.txt has no UTF-8 byte-order mark"
! grep -q $'[^\r]$' "$readme" || fail "README.txt has a line without CR LF"
for part in "sormilot $version" "Näin pelaat" "How to play" "%APPDATA%\\sormilot" Käynnistyskansio \
    '"Start in"' SmartScreen AppLocker "Smart App Control" sormilot.log "--language en"; do
    grep -qF -- "$part" "$readme" || fail "README.txt does not mention $part"
done

# The strings of a version resource, as "|key|value|" pairs.
version_strings() {
    wrestool -x --raw -t 16 "$1" | strings -el | tr '\n' '|'
}
for program in "$exe" "$setup"; do
    name=$(basename "$program")
    strings=$(version_strings "$program")
    for pair in "|ProductVersion|$version|" "|FileVersion|$version|" "|ProductName|sormilot|"; do
        [[ "$strings" == *"$pair"* ]] || fail "$name: no $pair in its version information: $strings"
    done
    [[ "$strings" == *"|CompanyName|"?* ]] || fail "$name: no publisher"
    icons=$(wrestool -x -t 14 "$program" -o "$work/$name.ico" && icotool -l "$work/$name.ico")
    [[ -n "$icons" ]] || fail "$name has no icon"
done
[[ "$(version_strings "$exe")" == *"|OriginalFilename|sormilot.exe|"* ]] || fail "sormilot.exe's file name"

sizes=$(icotool -l "$work/sormilot.exe.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | tr '\n' ' ')
[[ "$sizes" == "16x16 24x24 32x32 48x48 64x64 128x128 256x256 " ]] || fail "the program's icon sizes: $sizes"

manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.buffer.read())' <<<"$manifest" ||
    fail "the manifest is not well-formed XML"
for part in 'level="asInvoker"' '>PerMonitorV2' '<longPathAware' '>true</longPathAware>' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' "version=\"$version.0\""; do
    [[ "$manifest" == *"$part"* ]] || fail "the manifest lacks $part"
done

header=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$exe")
for field in 'MajorOSystemVersion	6' 'MinorOSystemVersion	2' 'MajorSubsystemVersion	6' \
    'MinorSubsystemVersion	2' 'Subsystem		00000002	(Windows GUI)' 'Time/Date		Thu Jan  1 00:00:00 1970'; do
    grep -qF -- "$field" <<<"$header" || fail "the PE header lacks '$field'"
done
TZ=UTC x86_64-w64-mingw32-objdump -f "$setup" | grep -q 'pei-x86-64' || fail "the installer is not 64-bit"
echo "icon $sizes; version $version; manifest and header as wanted"
