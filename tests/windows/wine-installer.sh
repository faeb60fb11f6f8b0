#!/usr/bin/env bash
# The Windows installer under Wine: a silent install into a folder of its own, the
# installed kolvenctl.exe run (its version; the per-user folder set up from the
# shipped files on the first run), a silent uninstall, and nothing of it left but
# the user's own folder. Usage: wine-installer.sh SETUP.EXE VERSION (WINEPREFIX set).
# With KOLVEN_GUI_TEST (tests/windows/wine-gui.sh), KOLVEN_BOARD and KOLVEN_SHOTS set
# (scripts/windows-gui), the installer is the window's: its files and menu entry are checked
# too, the installed kolven.exe is started against the board, and the installed kolvenctl.exe
# draws a report through the installed kolvenctl-report.exe.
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
entries=(kolvenctl.lnk "KOLVEN Help.lnk" "Uninstall KOLVEN.lnk")
gui="${KOLVEN_GUI_TEST:-}"
if [ -n "$gui" ]; then
    for f in bin/kolven.exe bin/kolvenctl-report.exe bin/Qt6Widgets.dll bin/platforms/qwindows.dll \
        bin/styles/qwindowsvistastyle.dll bin/libstdc++-6.dll; do
        [ -f "$folder/$f" ] || fail "not installed: $f"
    done
    entries+=(KOLVEN.lnk)
fi
for f in "${entries[@]}"; do
    [ -f "$menu/$f" ] || fail "no Start-menu entry: $f"
done
echo "wine-installer: installed ($(du -sh "$folder" | cut -f1)):" >&2
(cd "$folder" && find . -type f | sort | sed 's|^\./|    |') >&2
echo "wine-installer: Start menu: $(cd "$menu" && ls | tr '\n' ' ')" >&2

out="$(timeout 60 wine 'C:\KOLVEN-install-test\bin\kolvenctl.exe' --version | tr -d '\r')"
[[ "$out" == *"$version"* ]] || fail "the installed kolvenctl says: $out"
# The first run sets the user's folder up (a port that is not there: exit status 1).
timeout 60 wine 'C:\KOLVEN-install-test\bin\kolvenctl.exe' --device COM97 read W98 >/dev/null 2>&1 || true
[ -f "$user_folder/Support/FaultErrCodes.txt" ] || fail "the per-user folder was not set up: $user_folder"

if [ -n "$gui" ]; then
    root="$(cd "$(dirname "$0")/../.." && pwd)"
    cp "$root/tests/fuzz/seeds/factory.sdt" "$WINEPREFIX/drive_c/KOLVEN-install-test/factory.sdt"
    timeout 120 wine 'C:\KOLVEN-install-test\bin\kolvenctl.exe' report 'C:\KOLVEN-install-test\factory.sdt' \
        'C:\KOLVEN-install-test\report.pdf' || fail "the installed kolvenctl.exe drew no report"
    pdf="$folder/report.pdf"
    [ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "the report is no PDF"
    pdfinfo "$pdf" >/dev/null || fail "the report's PDF does not read back"
    pdftoppm -r 60 -png -f 1 -l 1 "$pdf" "$KOLVEN_SHOTS/installed-report"
    echo "wine-installer: kolvenctl.exe report through kolvenctl-report.exe: $(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') pages" >&2
    rm -f "$pdf" "$folder/factory.sdt"
    KOLVEN_GUI_EXE='C:\KOLVEN-install-test\bin\kolven.exe' KOLVEN_GUI_SUPPORT="$user_folder/Support" \
        KOLVEN_GUI_SHOT_PREFIX=installed "$gui" "$folder/bin" "$KOLVEN_BOARD" "$KOLVEN_SHOTS" ||
        fail "the installed kolven.exe"
fi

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
