#!/usr/bin/env bash
# kolvenctl.exe's change journal under Wine: a write against kolven-board (through the
# Wine prefix's COM5) goes as one line into %LOCALAPPDATA%\KOLVEN\journal.jsonl with
# the local time and its offset from UTC (the host's zone, and EST5EDT through TZ), and
# `kolvenctl.exe log` reads it back, a damaged line skipped and counted; a journal that
# cannot be written is said once and stops no write.
# Usage: wine-journal.sh KOLVENCTL.EXE KOLVEN-BOARD (WINEPREFIX set; scripts/windows runs it).
set -euo pipefail
exe="$1"
board="$2"
: "${WINEPREFIX:?the Wine prefix to use}"
export WINEDEBUG=-all
com="$WINEPREFIX/dosdevices/com5"
journal="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/KOLVEN/journal.jsonl"

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-wine-journal-XXXXXX")"
board_pid=""
cleanup() {
    if [ -n "$board_pid" ]; then
        kill "$board_pid" 2>/dev/null || true
        wait "$board_pid" 2>/dev/null || true
    fi
    rm -f "$com"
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

"$board" --no-timing --control "$work/control" >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
for _ in $(seq 100); do
    [ -s "$work/board.out" ] && [ -S "$work/control" ] && break
    sleep 0.05
done
pty="$(head -n 1 "$work/board.out")"
[ -n "$pty" ] || { echo "kolven-board gave no device" >&2; exit 1; }
ln -sfn "$pty" "$com"

ctl() { timeout 120 wine "$exe" --folder "$work/folder" "$@"; }
control() { printf '%s\n' "$*" | timeout 10 socat - "UNIX-CONNECT:$work/control"; }
fail() {
    echo "wine-journal: $*" >&2
    exit 1
}
pass() { echo "wine-journal: $*: ok" >&2; }

# The journal's last line after a write of VALUE to W98 in the time zone TZ (empty: the host's).
write_and_check() { # VALUE TZ
    local value="$1" zone="$2" before after line time hour
    before="$(TZ="$zone" date +%Y-%m-%dT%H)"
    TZ="$zone" ctl --device COM5 write W98 "$value" >/dev/null || fail "write $value"
    after="$(TZ="$zone" date +%Y-%m-%dT%H)"
    [ -f "$journal" ] || fail "no journal at $journal"
    line="$(tail -n 1 "$journal")"
    case "$line" in
    *'"program":"kolvenctl"'*'"address":"W98"'*'"new":"'"$value"'","result":"written"}') ;;
    *) fail "the journal's last line: $line" ;;
    esac
    time="${line#*\"time\":\"}"
    time="${time%%\"*}"
    hour="${time:0:13}"
    [ "$hour" = "$before" ] || [ "$hour" = "$after" ] || fail "time $time, not the local hour $before"
    [ "${time:23}" = "$(TZ="$zone" date +%:z)" ] || fail "time $time: the offset is not $(TZ="$zone" date +%:z)"
    echo "$time"
}

time="$(write_and_check 2345 "")"
pass "a write in the journal, in the host's zone ($time)"
time="$(write_and_check 2346 EST5EDT)"
pass "a write in the journal, in EST5EDT ($time)"

# How many damaged lines `log` said it skipped (a prefix used before may hold some).
damaged() { sed -n 's/^kolvenctl: \([0-9]*\) damaged lines\{0,1\} of the journal skipped.*/\1/p' "$1" | tr -d '\r'; }

ctl log --kind write --format jsonl >"$work/log.jsonl" 2>"$work/log.err" || fail "log: $(cat "$work/log.err")"
tr -d '\r' <"$work/log.jsonl" | tail -n 2 | grep -c '"address":"W98"' | grep -qx 2 ||
    fail "log: the two writes are not its last lines: $(tail -n 2 "$work/log.jsonl")"
before="$(damaged "$work/log.err")"
status=0
ctl log --since 2099-01-01 >"$work/log.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "log --since a later date: status $status: $(cat "$work/log.txt")"
grep -q W98 "$work/log.txt" && fail "log --since a later date: $(cat "$work/log.txt")"
pass "kolvenctl.exe log reads it back"

printf '{"time":"2027-01-03T2\n' >>"$journal"
status=0
ctl log --kind write >"$work/log.txt" 2>"$work/log.err" || status=$?
[ "$status" -eq 0 ] || fail "log with a damaged line: status $status"
[ "$(damaged "$work/log.err")" = "$((${before:-0} + 1))" ] || fail "log with a damaged line: $(cat "$work/log.err")"
grep -q 2346 "$work/log.txt" || fail "log with a damaged line: the lines before it are gone"
pass "kolvenctl.exe log skips a damaged line and counts it"

# A journal that cannot be written (Support/Journal.cfg names a folder under a file):
# the download's writes all go, and the user is told once.
ctl --device COM5 upload setup --out "$work/setup.sdt" >/dev/null 2>&1 || fail "upload for the download"
kept="$(control get W1092)"
[ "$(control set W1092 777)" = ok ] || fail "set W1092"
printf 'not a folder' >"$work/a-file"
printf '%s\r\n' "$work/a-file/journal" >"$work/folder/Support/Journal.cfg"
status=0
ctl --yes --device COM5 download setup "$work/setup.sdt" >/dev/null 2>"$work/download.err" || status=$?
rm "$work/folder/Support/Journal.cfg"
[ "$status" -eq 0 ] || fail "download with a journal that cannot be written: status $status: $(cat "$work/download.err")"
count="$(grep -c "The change journal cannot be written" "$work/download.err" || true)"
[ "$count" = 1 ] || fail "the journal's failure said $count times: $(cat "$work/download.err")"
[ "$(control get W1092)" = "$kept" ] || fail "the download did not write W1092 back: $(control get W1092)"
pass "a journal that cannot be written is said once and the download goes on"

# A full disk (a small tmpfs, where this machine lets us mount one): the line the disk
# took only in part is cut off again, the download goes on and says so once, and once
# there is room the next line stands on its own (log finds no damaged line).
disk="$work/disk"
mkdir -p "$disk"
if mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>"$work/mount.err"; then
    trap 'umount -l "$disk" 2>/dev/null || true; cleanup' EXIT
    printf '%s\r\n' "$disk" >"$work/folder/Support/Journal.cfg"
    ctl --device COM5 write W98 1 >/dev/null 2>&1 || fail "a write before the disk is full"
    dd if=/dev/zero of="$disk/filler" bs=1024 count=1024 2>/dev/null || true
    status=0
    ctl --yes --device COM5 download setup "$work/setup.sdt" >/dev/null 2>"$work/download.err" || status=$?
    [ "$status" -eq 0 ] || fail "download onto a full disk: status $status: $(cat "$work/download.err")"
    count="$(grep -c "The change journal cannot be written" "$work/download.err" || true)"
    [ "$count" = 1 ] || fail "a full disk said $count times: $(cat "$work/download.err")"
    [ "$(tail -c 1 "$disk/journal.jsonl" | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "the journal ends inside a line: $(tail -c 120 "$disk/journal.jsonl")"
    rm "$disk/filler"
    ctl --device COM5 write W98 2 >/dev/null 2>&1 || fail "a write once there is room"
    ctl log --kind write >"$work/log.txt" 2>"$work/log.err" || fail "log of the full disk's journal"
    [ ! -s "$work/log.err" ] || fail "log of the full disk's journal: $(cat "$work/log.err")"
    rm "$work/folder/Support/Journal.cfg"
    pass "a full disk: the part of a line it took is cut off again, said once"
else
    echo "wine-journal: a full disk: skipped ($(cat "$work/mount.err"))" >&2
fi
