#!/usr/bin/env bash
# Packs the Windows program for users: sormilot-VERSION-windows.zip (the stripped sormilot.exe,
# the Windows README, LICENSE and NOTICES, the texts with Windows line ends) and the installer
# sormilot-setup-VERSION.exe, both the same bytes for the same sources. Where
# SORMILOT_SIGNING_CERT names a PKCS#12 certificate (its password, if any, in
# SORMILOT_SIGNING_PASSWORD), the program, the uninstaller and the installer are signed; with
# SOURCE_DATE_EPOCH set, that is the signing time, so a signed build is reproducible too.
# Usage: scripts/windows-package.sh SORMILOT_EXE ICON VERSION PUBLISHER OUTPUT_DIR
#        scripts/windows-package.sh --sign FILE   (signs FILE in place, as the above does)
set -euo pipefail

repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")

# Signs in place. The password goes through a pipe, never the command line.
sign() {
    local file=$1
    local options=(-pkcs12 "$SORMILOT_SIGNING_CERT" -h sha256 -n sormilot)
    if [[ -n "${SOURCE_DATE_EPOCH:-}" ]]; then
        options+=(-time "$SOURCE_DATE_EPOCH")
    fi
    osslsigncode sign "${options[@]}" -readpass <(printf '%s' "${SORMILOT_SIGNING_PASSWORD:-}") \
        -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
}

if [[ "${1:-}" == --sign ]]; then
    sign "$2"
    exit 0
fi
if (($# != 5)); then
    echo "usage: $0 SORMILOT_EXE ICON VERSION PUBLISHER OUTPUT_DIR" >&2
    exit 2
fi
exe=$(realpath "$1")
icon=$(realpath "$2")
version=$3
publisher=$4
out=$(realpath -m "$5")
zip_file=$out/sormilot-$version-windows.zip
setup_file=$out/sormilot-setup-$version.exe
signing=false
if [[ -n "${SORMILOT_SIGNING_CERT:-}" ]]; then
    signing=true
    if ! command -v osslsigncode >/dev/null; then
        echo "SORMILOT_SIGNING_CERT is set, but osslsigncode is not installed" >&2
        exit 1
    fi
    [[ -r "$SORMILOT_SIGNING_CERT" ]] || {
        echo "cannot read the certificate $SORMILOT_SIGNING_CERT" >&2
        exit 1
    }
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/sormilot"
# Strip writes the time into the PE header unless told a time: 0, as the link leaves it.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$stage/sormilot/sormilot.exe" "$exe"

# Only system DLLs: a DLL of the build machine would be missing on the player's.
allowed='^(ADVAPI32|GDI32|IMM32|KERNEL32|msvcrt|ole32|OLEAUT32|SETUPAPI|SHELL32|USER32|VERSION|WINMM)\.dll$'
while read -r dll; do
    if ! [[ "$dll" =~ $allowed ]]; then
        echo "sormilot.exe needs $dll, which Windows does not bring" >&2
        exit 1
    fi
done < <(x86_64-w64-mingw32-objdump -p "$stage/sormilot/sormilot.exe" | sed -n 's/^\tDLL Name: //p')
if [[ "$signing" == true ]]; then
    sign "$stage/sormilot/sormilot.exe"
fi

# Windows line ends; the README is UTF-8 with a byte-order mark, which Notepad before Windows
# 10 needs to show its ä and ö.
to_windows_text() {
    sed 's/\r$//; s/$/\r/' "$1" >"$2"
}
{
    printf '\xef\xbb\xbf'
    sed "s/@VERSION@/$version/" "$repo/data/windows/README.txt" | sed 's/\r$//; s/$/\r/'
} >"$stage/sormilot/README.txt"
for text in LICENSE NOTICES.md; do
    to_windows_text "$repo/$text" "$stage/sormilot/${text%.md}.txt"
done

rm -f "$zip_file" "$setup_file"
mkdir -p "$out"
# Fixed times and a fixed order, so the same sources give the same zip.
find "$stage/sormilot" -exec touch -d '2000-01-01 00:00:00' {} +
(cd "$stage" && find sormilot -type f | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)

cp "$icon" "$stage/sormilot.ico"
nsis_options=(-V2 -DVERSION="$version" -DPUBLISHER="$publisher" -DSTAGE="$stage/sormilot"
    -DICON="$stage/sormilot.ico" -DOUTFILE="$setup_file")
if [[ "$signing" == true ]]; then
    nsis_options+=(-DSIGN="$repo/scripts/windows-package.sh --sign")
fi
makensis "${nsis_options[@]}" "$repo/data/windows/sormilot.nsi" >"$stage/makensis.log" || {
    cat "$stage/makensis.log" >&2
    exit 1
}
if [[ "$signing" == true ]]; then
    sign "$setup_file"
fi
echo "$zip_file: $(stat -c %s "$zip_file") bytes, sormilot.exe $(stat -c %s "$stage/sormilot/sormilot.exe") bytes"
echo "$setup_file: $(stat -c %s "$setup_file") bytes"
