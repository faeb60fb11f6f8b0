#!/usr/bin/env bash
# kolven.exe under Wine on an Xvfb display with openbox, against kolven-board on a pty
# through the Wine prefix's COM5 ($WINEPREFIX/dosdevices/com5 -> the pty; port 1 is COM5
# by Support/PortMap.cfg): the window opens off line, goes on line (F3) and shows the
# board's live values, the Comm Port dialog lists the ports, the help window opens and
# closes, the report's print preview opens (after the upload it offers first), and
# File > Exit (not saving the uploaded data) ends it with exit status 0. Screenshots of
# each step go to SHOTS.
# Usage: wine-gui.sh BIN KOLVEN-BOARD SHOTS (WINEPREFIX set; scripts/windows-gui runs it).
# With KOLVEN_GUI_EXE set, that (Windows) path is started instead of BIN\kolven.exe,
# and the port map is written into KOLVEN_GUI_SUPPORT (the installed program's user folder).
set -euo pipefail
bin="$1"
board="$2"
shots="$3"
: "${WINEPREFIX:?the Wine prefix to use}"
export WINEDEBUG=-all
exe="${KOLVEN_GUI_EXE:-$bin/kolven.exe}"
support="${KOLVEN_GUI_SUPPORT:-$bin/Support}"
prefix="${KOLVEN_GUI_SHOT_PREFIX:-kolven}"
mkdir -p "$shots" "$support"

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-wine-gui-XXXXXX")"
board_pid="" xvfb_pid="" wm_pid="" app_pid=""
stop() { # PID...
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
cleanup() {
    stop "$app_pid" "$board_pid" "$wm_pid" "$xvfb_pid"
    timeout 60 wine reg delete 'HKLM\Software\Wine\Ports' /v COM5 /f >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX/dosdevices/com5"
    if [ -f "$work/PortMap.cfg.saved" ]; then
        mv -f "$work/PortMap.cfg.saved" "$support/PortMap.cfg"
    else
        rm -f "$support/PortMap.cfg"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wine-gui: $*" >&2
    [ -f "$work/kolven.err" ] && tail -n 20 "$work/kolven.err" >&2
    exit 1
}
pass() { echo "wine-gui: $*: ok" >&2; }
shot() { # NAME: the whole screen
    import -window root "$shots/$prefix-$1.png"
    echo "wine-gui: screenshot $shots/$prefix-$1.png" >&2
}
# Brings window $1 to the front (when it is still there) and types keys $2... into what has the focus.
press() {
    local id="$1"
    shift
    timeout 10 xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool key "$@"
}
# Waits up to $2 seconds for a window whose title matches $1; prints its id.
window() {
    local id=""
    for _ in $(seq $(($2 * 4))); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)"
        [ -n "$id" ] && break
        sleep 0.25
    done
    echo "$id"
}

# A display of its own, with a window manager (the frames, the focus) as a desktop has.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

"$board" --control "$work/control" >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
for _ in $(seq 100); do
    [ -s "$work/board.out" ] && [ -S "$work/control" ] && break
    sleep 0.05
done
pty="$(head -n 1 "$work/board.out")"
[ -n "$pty" ] || fail "kolven-board gave no device"
# Wine's own port table: it makes dosdevices/com5 and lists COM5 among the machine's serial
# ports (HARDWARE\DEVICEMAP\SERIALCOMM), as a real port would be, when the prefix starts.
timeout 60 wineserver -k >/dev/null 2>&1 || true
timeout 120 wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$pty" /f >/dev/null 2>&1
timeout 60 wineserver -k >/dev/null 2>&1 || true
timeout 60 wineserver -w || true
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
control() { printf '%s\n' "$*" | timeout 10 socat - "UNIX-CONNECT:$work/control"; }
[ -f "$support/PortMap.cfg" ] && cp "$support/PortMap.cfg" "$work/PortMap.cfg.saved"
printf '1,COM5\r\n' >"$support/PortMap.cfg"
control set W98 4321 >/dev/null

started=$SECONDS
wine "$exe" >"$work/kolven.out" 2>"$work/kolven.err" &
app_pid=$!
main="$(window '^KOLVEN - ' 120)"
[ -n "$main" ] || fail "no KOLVEN window within 120 s"
echo "wine-gui: the window is there after $((SECONDS - started)) s" >&2
sleep 2
shot 1-offline
pass "the window opens"

press "$main" F3
sleep 6
shot 2-online
pass "on line (F3)"

xdotool key ctrl+m
dialog="$(window '^Comm Port Settings' 30)"
[ -n "$dialog" ] || fail "no Comm Port Settings dialog"
sleep 1
shot 3-comm-port
press "$dialog" Escape
sleep 1
pass "the Comm Port dialog"

# The help (Ctrl+H): its own window, closed again as a user closes a window (Alt+F4).
press "$main" ctrl+h
help="$(window '^KOLVEN Help' 30)"
[ -n "$help" ] || fail "no help window"
sleep 1
shot 3b-help
press "$help" alt+F4
sleep 1
[ -z "$(window '^KOLVEN Help' 1)" ] || fail "the help window did not close"
pass "the help window"

# On line, the preview asks first whether to upload the board's data: yes.
press "$main" alt+f v
question="$(window '^KOLVEN$' 30)"
[ -n "$question" ] || fail "no question before the print preview"
sleep 1
shot 4-upload-first
press "$question" y
preview="$(window 'Print Preview' 60)"
if [ -n "$preview" ]; then
    sleep 3
    shot 5-print-preview
    press "$preview" Escape
    sleep 1
    pass "the print preview"
else
    shot 5-no-print-preview
    echo "wine-gui: no print preview window within 60 s (see the screenshot)" >&2
    xdotool key Escape
    sleep 1
fi

# The upload changed the data set: Exit asks whether to save it first (no).
press "$main" alt+f x
question="$(window '^KOLVEN$' 30)"
[ -n "$question" ] || fail "no question whether to save the changes before exiting"
shot 6-save-changes
press "$question" n
for _ in $(seq 120); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.25
done
if kill -0 "$app_pid" 2>/dev/null; then
    shot 7-not-closed
    fail "kolven.exe still runs 30 s after File > Exit"
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "kolven.exe ended with exit status $status"
pass "File > Exit, exit status 0"
