#!/usr/bin/env bash
# The Windows installer under Wine: a silent install into a folder of its own, the
# installed kolvenctl.exe run (its version; the per-user folder set up from the
# shipped files on the first run), a silent uninstall, and nothing of it left but
# the user's own folder. Usage: wine-installer.sh SETUP.EXE VERSION (WINEPREFIX set).
set -euo pipefail
setup="$1"
version="$2"
: "${WINEPREFIX:?the Wine prefix to use}"
export WINEDEBUG=-all
fail() {
    echo "wine-installer: $*" >&2
    exit 1
}
folder="$WINEPREFIX/drive_c/KOLVEN-install-test"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KOLVEN"
user_folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/KOLVEN"
rm -rf "$folder" "$user_folder"

timeout 300 wine "$setup" /S '/D=C:\KOLVEN-install-test' || fail "the installer failed"
timeout 60 wineserver --wait || true
for f in bin/kolvenctl.exe share/kolven/Support/FaultErrCodes.txt share/kolven/Help/index.html uninstall.exe; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done
for f in kolvenctl.lnk "KOLVEN Help.lnk" "Uninstall KOLVEN.lnk"; do
    [ -f "$menu/$f" ] || fail "no Start-menu entry: $f"
done
echo "wine-installer: installed: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')" >&2

out="$(timeout 60 wine 'C:\KOLVEN-install-test\bin\kolvenctl.exe' --version | tr -d '\r')"
[[ "$out" == *"$version"* ]] || fail "the installed kolvenctl says: $out"
# The first run sets the user's folder up (a port that is not there: exit status 1).
timeout 60 wine 'C:\KOLVEN-install-test\bin\kolvenctl.exe' --device COM97 read W98 >/dev/null 2>&1 || true
[ -f "$user_folder/Support/FaultErrCodes.txt" ] || fail "the per-user folder was not set up: $user_folder"

# The uninstaller copies itself away and returns at once: its work is waited for.
timeout 120 wine 'C:\KOLVEN-install-test\uninstall.exe' /S || fail "the uninstaller failed"
for _ in $(seq 600); do
    [ -e "$folder" ] || break
    sleep 0.1
done
timeout 60 wineserver --wait || true
[ ! -e "$folder" ] || fail "left after uninstalling: $(find "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu entries are left"
[ -d "$user_folder" ] || fail "the uninstaller removed the user's own folder"
echo "wine-installer: install, run and uninstall: ok" >&2
