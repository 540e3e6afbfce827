#!/usr/bin/env bash
# The installer under Wine, in a Wine set-up and an X server of its own: a silent install for
# the current user, the uninstall entry, the Start-menu shortcut's target and working folder,
# --version from a console and without one, a game started from the shortcut that writes its
# list where the shortcut says, and a silent uninstall that removes the program and keeps the
# list.
# Usage: check_installer.sh PACKAGE_DIR VERSION HELPER_EXE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

package=$1
version=$2
helper=$(realpath "$3")
need_tools wine wineboot wineserver Xvfb xdotool
setup=$(realpath "$package/sormilot-setup-$version.exe")
[[ -f "$setup" ]] || fail "no installer of version $version in $package"

work=$(mktemp -d "${TMPDIR:-/tmp}/sormilot-installer-XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
    [[ ! -s "$work/display" ]] || break
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=$(head -n 1 "$work/display")
export DISPLAY=":$display"
wineboot --init >/dev/null 2>&1 || {
    [[ -z "${CI:-}" ]] || fail "Wine cannot start"
    echo "skipped: Wine cannot start"
    exit 77
}
wineserver -w

# A folder of the Windows user, as Wine's cmd expands it, and where it lies on this machine.
windows_folder() {
    wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'
}
unix_path() {
    wine winepath -u "$1" 2>/dev/null | tr -d '\r'
}
same_path() {
    [[ "${1,,}" == "${2,,}" ]]
}

wine "$setup" /S || fail "the silent install ended with status $?"
wineserver -w
local_data=$(windows_folder LOCALAPPDATA)
roaming=$(windows_folder APPDATA)
install_dir="$local_data\\Programs\\sormilot"
player_dir="$roaming\\sormilot"
shortcut="$roaming\\Microsoft\\Windows\\Start Menu\\Programs\\sormilot.lnk"
english_shortcut="$roaming\\Microsoft\\Windows\\Start Menu\\Programs\\sormilot (English).lnk"
install_unix=$(unix_path "$install_dir")
player_unix=$(unix_path "$player_dir")
for file in sormilot.exe README.txt LICENSE.txt NOTICES.txt uninstall.exe; do
    [[ -f "$install_unix/$file" ]] || fail "$file is not in $install_dir"
done
[[ -f "$(unix_path "$shortcut")" ]] || fail "no Start-menu entry at $shortcut"
[[ -f "$(unix_path "$english_shortcut")" ]] || fail "no English Start-menu entry at $english_shortcut"
[[ -d "$player_unix" ]] || fail "the player's folder $player_dir was not made"

entry=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\sormilot' 2>/dev/null | tr -d '\r')
echo "$entry"
for value in "DisplayName    REG_SZ    sormilot" "DisplayVersion    REG_SZ    $version" \
    "Publisher    REG_SZ    " "QuietUninstallString    REG_SZ    \"$install_dir\\uninstall.exe\" /S"; do
    grep -qiF -- "$value" <<<"$entry" || fail "the uninstall entry lacks '$value'"
done
size_kib=$(sed -n 's/.*EstimatedSize    REG_DWORD    0x\([0-9a-f]*\)/\1/p' <<<"$entry")
((16#${size_kib:-0} > 1000)) || fail "the uninstall entry gives no size: ${size_kib:-none}"

mapfile -t link < <(wine "$helper" shortcut "$shortcut" 2>/dev/null | tr -d '\r')
echo "shortcut: target ${link[0]:-}, working folder ${link[1]:-}"
same_path "${link[0]:-}" "$install_dir\\sormilot.exe" || fail "the shortcut's target is ${link[0]:-}"
same_path "${link[1]:-}" "$player_dir" || fail "the shortcut's working folder is ${link[1]:-}"

# From a console, the answer is written there; with none, a message box shows it.
answer=$(timeout 60 wine "$helper" console "$install_dir\\sormilot.exe" --version 2>/dev/null | tr -d '\r')
[[ "$answer" == "sormilot $version" ]] || fail "--version in a console wrote '$answer'"
timeout 60 wine "$helper" bare "$install_dir\\sormilot.exe" --version >/dev/null 2>&1 &
bare=$!
# The message box's window, or the game's: the first mapped window of that name, which can
# take the focus.
window_named() {
    local window
    for _ in $(seq 1 300); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
box=$(window_named sormilot) || fail "--version without a console showed no message box"
xdotool windowfocus --sync "$box" key Return
wait "$bare" || fail "--version without a console ended with status $?"
wineserver -w

# A game from the Start-menu entry: a name, then Esc at the first ringed key, which still writes
# the list; Esc twice at the menu quits. The keys wait in the game's queue until it reads them.
wine start /wait "$shortcut" 2>/dev/null &
game=$!
window=$(window_named sormilot) || fail "the game from the shortcut showed no window"
sleep 1
xdotool windowfocus --sync "$window"
xdotool key --delay 50 x
xdotool type --delay 50 Pekka
xdotool key --delay 50 Return space Escape
list=$player_unix/sormilot.top
for _ in $(seq 1 300); do
    [[ ! -s "$list" ]] || break
    sleep 0.1
done
empty_list=$(for _ in $(seq 1 10); do printf ' 0 \r\n\r\n'; done)
[[ "$(cat "$list" 2>/dev/null)" == "$empty_list" ]] || fail "no top-ten list in $player_dir"
xdotool key --delay 200 Escape Escape
wait "$game" || fail "the game ended with status $?"
wineserver -w
[[ ! -e "$install_unix/sormilot.top" ]] || fail "the list was also written beside the program"

wine "$install_dir\\uninstall.exe" /S || fail "the silent uninstall ended with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 1 300); do
    [[ -e "$install_unix" ]] || break
    sleep 0.1
done
wineserver -w
[[ ! -e "$install_unix" ]] || fail "$install_dir is still there: $(ls "$install_unix")"
[[ ! -e "$(unix_path "$shortcut")" ]] || fail "the Start-menu entry is still there"
[[ ! -e "$(unix_path "$english_shortcut")" ]] || fail "the English Start-menu entry is still there"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\sormilot' >/dev/null 2>&1 ||
    fail "the uninstall entry is still there"
[[ "$(cat "$list")" == "$empty_list" ]] || fail "the uninstall did not keep the list"
echo "installed, played from the shortcut, uninstalled; the list stays in $player_dir"
