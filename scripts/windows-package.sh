#!/usr/bin/env bash
# Packs the Windows program for users: the stripped sormilot.exe, the README as plain text,
# LICENSE and NOTICES, with Windows line ends on the texts.
# Usage: scripts/windows-package.sh SORMILOT_EXE ZIP
set -euo pipefail

exe=$(realpath "$1")
zip_file=$(realpath -m "$2")
repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/sormilot"
x86_64-w64-mingw32-strip -o "$stage/sormilot/sormilot.exe" "$exe"

# Only system DLLs: a DLL of the build machine would be missing on the player's.
allowed='^(ADVAPI32|GDI32|IMM32|KERNEL32|msvcrt|ole32|OLEAUT32|SETUPAPI|SHELL32|USER32|VERSION|WINMM)\.dll$'
while read -r dll; do
    if ! [[ "$dll" =~ $allowed ]]; then
        echo "sormilot.exe needs $dll, which Windows does not bring" >&2
        exit 1
    fi
done < <(x86_64-w64-mingw32-objdump -p "$stage/sormilot/sormilot.exe" | sed -n 's/^\tDLL Name: //p')

to_windows_text() {
    sed 's/\r$//; s/$/\r/' "$1" >"$2"
}
to_windows_text "$repo/README.md" "$stage/sormilot/README.txt"
for text in LICENSE NOTICES.md; do
    if [[ ! -f "$repo/$text" ]]; then
        echo "warning: $text is missing from the repository; the zip goes without it" >&2
        continue
    fi
    to_windows_text "$repo/$text" "$stage/sormilot/${text%.md}.txt"
done

rm -f "$zip_file"
mkdir -p "$(dirname "$zip_file")"
# Fixed times, so the same sources give the same zip.
find "$stage/sormilot" -exec touch -d '2000-01-01 00:00:00' {} +
(cd "$stage" && zip -q -X -r "$zip_file" sormilot)
echo "$zip_file: $(stat -c %s "$zip_file") bytes, sormilot.exe $(stat -c %s "$stage/sormilot/sormilot.exe") bytes"
