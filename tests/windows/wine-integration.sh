#!/usr/bin/env bash
# kolvenctl.exe under Wine against kolven-board on a pty, through the Wine prefix's
# COM5 ($WINEPREFIX/dosdevices/com5 -> the pty): read, write, status, upload,
# download, export, watch, a port that is not there, a port of PortMap.cfg, Ctrl+C
# and a silent board. Usage: wine-integration.sh KOLVENCTL.EXE KOLVEN-BOARD
# (WINEPREFIX set; scripts/windows runs it).
set -euo pipefail
exe="$1"
board="$2"
: "${WINEPREFIX:?the Wine prefix to use}"
export WINEDEBUG=-all

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-wine-XXXXXX")"
board_pid=""
cleanup() {
    if [ -n "$board_pid" ]; then
        kill "$board_pid" 2>/dev/null || true
        wait "$board_pid" 2>/dev/null || true
    fi
    rm -f "$WINEPREFIX/dosdevices/com5"
    wineserver --kill >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

root="$(cd "$(dirname "$0")/../.." && pwd)"
# The prefix's server takes the board's pty as its controlling terminal, and prints all
# its objects when the line closes under it (SIGHUP): into a file of its own.
timeout 60 wineserver --wait || true
wineserver --persistent=10 2>"$work/wineserver.err"
mkdir -p "$work/folder"
cp -r "$root/support/Support" "$work/folder/"

"$board" --control "$work/control" >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
for _ in $(seq 100); do
    [ -s "$work/board.out" ] && [ -S "$work/control" ] && break
    sleep 0.05
done
pty="$(head -n 1 "$work/board.out")"
[ -n "$pty" ] || { echo "kolven-board gave no device" >&2; exit 1; }
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"

control() { printf '%s\n' "$*" | timeout 10 socat - "UNIX-CONNECT:$work/control"; }
ctl() { timeout 120 wine "$exe" --folder "$work/folder" "$@"; }
fail() {
    echo "wine-integration: $*" >&2
    exit 1
}
expect_output() { # NAME EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}
pass() { echo "wine-integration: $*: ok" >&2; }

out="$(ctl --device COM5 read B1011 W98 D1100 | tr -d '\r')"
expect_output "read" "$(printf '0\n0\n0')" "$out"
pass read

ctl --device '\\.\COM5' write W98 1234 >/dev/null || fail "write"
expect_output "write, as the board holds it" "ok 1234" "$(control get W98)"
expect_output "read back" "1234" "$(ctl --device COM5 read W98 | tr -d '\r')"
pass write

ctl --device COM5 status >"$work/status.txt" || fail "status"
grep -q "^System Message:" "$work/status.txt" || fail "status: $(cat "$work/status.txt")"
pass status

ctl --device COM5 upload all --out "$work/up.sdt" >/dev/null || fail "upload"
[ -s "$work/up.sdt" ] || fail "upload wrote no file"
pass upload
ctl --yes --device COM5 download setup "$work/up.sdt" >/dev/null 2>&1 || fail "download"
pass download
ctl export "$work/up.sdt" "$work/shift.txt" || fail "export"
grep -q "^Date: " "$work/shift.txt" || fail "export: no date line"
pass export

ctl --device COM5 watch B1011 W98 --interval 0.2 --count 3 >"$work/watch.csv" || fail "watch"
expect_output "watch lines" 4 "$(wc -l <"$work/watch.csv" | tr -d ' ')"
grep -q ',1234' "$work/watch.csv" || fail "watch: $(cat "$work/watch.csv")"
pass watch

# Port number 7 is COM5 by PortMap.cfg; port 5 is COM5 without a mapping.
printf '7,COM5\r\n' >"$work/folder/Support/PortMap.cfg"
expect_output "port 7 by PortMap.cfg" "1234" "$(ctl --port 7 read W98 | tr -d '\r')"
rm "$work/folder/Support/PortMap.cfg"
expect_output "port 5" "1234" "$(ctl --port 5 read W98 | tr -d '\r')"
pass "port numbers"

status=0
ctl --device COM9 read W98 >/dev/null 2>"$work/nocom.txt" || status=$?
expect_output "a port that is not there: exit status" 1 "$status"
grep -q 'Error Number = 2' "$work/nocom.txt" || fail "no port: $(cat "$work/nocom.txt")"
grep -qF 'Error Source = \\.\COM9' "$work/nocom.txt" || fail "no port: $(cat "$work/nocom.txt")"
pass "a port that is not there"

# Ctrl+C: Wine hands SIGINT on to the console as Ctrl+C; the line under way is finished.
timeout 120 wine "$exe" --folder "$work/folder" --device COM5 watch W98 --interval 0.3 >"$work/stop.csv" \
    2>"$work/stop.txt" &
watch_pid=$!
for _ in $(seq 200); do
    [ "$(wc -l <"$work/stop.csv")" -ge 3 ] && break
    sleep 0.05
done
kill -INT "$watch_pid"
status=0
wait "$watch_pid" || status=$?
expect_output "Ctrl+C: exit status" 130 "$status"
grep -q "stopped by Ctrl+C" "$work/stop.txt" || fail "Ctrl+C: $(cat "$work/stop.txt")"
pass "Ctrl+C"

# The Win32 port's own cases on the real COM port: an interrupt ends a wait at once.
KOLVEN_TEST_COM=COM5 timeout 120 wine "$(dirname "$exe")/test_link.exe" --gtest_brief=1 \
    --gtest_filter='Win32SerialPortOverCom.*' >"$work/port.log" 2>&1 || fail "the port's cases: $(cat "$work/port.log")"
pass "the port's interrupt ($(grep -o 'PASSED.*' "$work/port.log"))"

control fault silent >/dev/null
started=$(date +%s%N)
status=0
ctl --device COM5 read W98 >/dev/null 2>"$work/silent.txt" || status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
expect_output "a silent board: exit status" 1 "$status"
grep -q "Cannot Communicate with Target Board" "$work/silent.txt" || fail "silent: $(cat "$work/silent.txt")"
[ "$elapsed_ms" -lt 20000 ] || fail "a silent board took $elapsed_ms ms"
pass "a silent board ($elapsed_ms ms)"
