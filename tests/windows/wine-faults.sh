#!/usr/bin/env bash
# kolvenctl.exe's fault matrix under Wine, against a paused kolven-board (no line
# timing) behind the Wine prefix's COM5: a silent board, the cable pulled while a
# read, an upload or a watch waits (the board's line closed and the COM5 link
# removed, or plugged in again on a new line), and Ctrl+C during an upload, a
# download and a program download (once: it is finished; twice: it halts). Each row
# says what the run must end with: its exit status, the lines on standard error, the
# output file (kept whole as it was, never half written, no temporary file left), the
# board's whole 64 KiB against what it must hold, and a time bound on the run, Wine's
# start included.
# Usage: wine-faults.sh KOLVENCTL.EXE KOLVEN-BOARD (WINEPREFIX set; scripts/windows runs it).
set -euo pipefail
exe="$1"
board="$2"
: "${WINEPREFIX:?the Wine prefix to use}"
export WINEDEBUG=-all
com="$WINEPREFIX/dosdevices/com5"

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-wine-faults-XXXXXX")"
board_pid=""
helper_pid=""
stop_board() {
    if [ -n "$board_pid" ]; then
        kill "$board_pid" 2>/dev/null || true
        wait "$board_pid" 2>/dev/null || true
        board_pid=""
    fi
}
cleanup() {
    if [ -n "$helper_pid" ]; then
        kill "$helper_pid" 2>/dev/null || true
        wait "$helper_pid" 2>/dev/null || true
    fi
    stop_board
    rm -f "$com"
    wineserver --kill >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

root="$(cd "$(dirname "$0")/../.." && pwd)"
started_all=$SECONDS

# The prefix's server takes the board's pty as its controlling terminal, and prints all
# its objects when the line closes under it (SIGHUP, as at every unplug): into a file
# of its own, not into a run's standard error.
timeout 60 wineserver --wait || true
wineserver --persistent=10 2>"$work/wineserver.err"

failures=0
fail() {
    echo "wine-faults: $row: $*" >&2
    failures=$((failures + 1))
}
control() { printf '%s\n' "$*" | timeout 10 socat - "UNIX-CONNECT:$work/control"; }
expect() { # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# The values the rows start from, and the ones the download's file holds instead,
# spread over the data set so that a download broken off midway has written some.
start_values=(W1092=600 B1011=5 D1100=123456 W1040=10 W1150=20 D1204=30)
file_values=(W1092=1000 B1011=9 D1100=654321 W1040=11 W1150=21 D1204=31)

set_values() {
    local pair
    for pair in "$@"; do
        [ "$(control "set ${pair%%=*} ${pair#*=}")" = ok ] || fail "set $pair"
    done
}

# A fresh board for each row, paused so that its memory only changes by the host.
start_board() {
    stop_board
    rm -f "$work/control" "$work/board.out"
    "$board" --no-timing --speed 0 --control "$work/control" >"$work/board.out" 2>"$work/board.err" &
    board_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/board.out" ] && [ -S "$work/control" ] && break
        sleep 0.02
    done
    local pty
    pty="$(head -n 1 "$work/board.out")"
    [ -n "$pty" ] || { echo "wine-faults: kolven-board gave no device" >&2; exit 1; }
    ln -sfn "$pty" "$com"
    [ "$(control pause)" = ok ] || fail "pause"
    set_values "${start_values[@]}"
}

dump() { # FILE: the board's 64 KiB
    [ "$(control "dump $1")" = ok ] || fail "dump"
}

# The 1-based offsets (cmp's) of the bytes that differ between two dumps.
changed() { cmp -l "$1" "$2" | awk '{print $1}' || true; }

# Every byte that changed from BEFORE to AFTER holds what EXPECTED holds there, but for
# the cmp offsets (address + 1) IGNORED.
nothing_stray() { # BEFORE AFTER EXPECTED [IGNORED...]
    local stray before="$1" after="$2" expected="$3"
    shift 3
    stray="$(comm -12 <(changed "$before" "$after" | sort) <(changed "$after" "$expected" | sort) |
        grep -vxF -f <(printf '%s\n' "$@" none) | tr '\n' ' ' || true)"
    [ -z "$stray" ] || fail "bytes written that the complete job does not leave (cmp offsets): $stray"
}

# The byte at ADDRESS of a dump.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# Nothing changed from BEFORE to AFTER but the cmp offsets IGNORED.
unchanged() { # BEFORE AFTER [IGNORED...]
    local before="$1" after="$2" moved
    shift 2
    moved="$(changed "$before" "$after" | grep -vxF -f <(printf '%s\n' "$@" none) | head -n 20 | tr '\n' ' ' || true)"
    [ -z "$moved" ] || fail "the board's memory changed (cmp offsets): $moved"
}

# Each element of the download's file holds its old value or its new one, never a part.
elements_whole() {
    local i address now
    for i in "${!start_values[@]}"; do
        address="${start_values[$i]%%=*}"
        now="$(control "get $address")"
        [ "$now" = "ok ${start_values[$i]#*=}" ] || [ "$now" = "ok ${file_values[$i]#*=}" ] ||
            fail "$address holds [$now]"
    done
}

# The output folder holds exactly these files (no temporary file left behind).
files_are() { # FOLDER NAME...
    local folder="$1"
    shift
    expect "files in the output folder" "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" \
        "$(ls -A "$folder" | sort | tr '\n' ' ')"
}

# Runs kolvenctl.exe with ARGS on COM5; sets status, elapsed_ms, $work/out, $work/err.
run() {
    local begun
    begun=$(date +%s%N)
    status=0
    timeout 60 wine "$exe" --folder "$work/folder" --device COM5 "$@" >"$work/out" 2>"$work/err" || status=$?
    elapsed_ms=$((($(date +%s%N) - begun) / 1000000))
    tr -d '\r' <"$work/out" >"$work/out.txt"
    tr -d '\r' <"$work/err" >"$work/err.txt"
}

# Once the board has ignored a host byte (its silent fault took hold), does ACTIONS:
# "unplug", "replug" (and COM5 pointed at the new line), "unlink" (COM5 removed),
# "fault none", "ctrl-c" (SIGINT to the run, which Wine gives the program as Ctrl+C),
# "moment" (a tenth of a second).
when_ignored() { # ACTION...
    (
        for _ in $(seq 1500); do
            stats="$(control stats)"
            faults="${stats#*faults=}"
            faults="${faults%% *}"
            if [ "${faults:-0}" -ge 1 ]; then
                for action in "$@"; do
                    case "$action" in
                    unlink) rm -f "$com" ;;
                    replug)
                        path="$(control replug)"
                        ln -sfn "${path#ok }" "$com"
                        ;;
                    # To Wine itself: timeout hands on only the first of two.
                    ctrl-c) kill -INT "$(pgrep -P "$(cat "$work/run.pid")")" 2>/dev/null || true ;;
                    moment) sleep 0.1 ;;
                    *) control "$action" >/dev/null ;;
                    esac
                done
                exit 0
            fi
            sleep 0.02
        done
    ) &
    helper_pid=$!
}
finish_helper() {
    if [ -n "$helper_pid" ]; then
        wait "$helper_pid" 2>/dev/null || true
        helper_pid=""
    fi
}

# Runs kolvenctl.exe in the background so that Ctrl+C can reach it; as run().
run_stoppable() {
    local begun
    begun=$(date +%s%N)
    status=0
    bash -c 'echo $$ >"$0/run.pid"; exec timeout 60 wine "$@"' "$work" "$exe" --folder "$work/folder" \
        --device COM5 "$@" >"$work/out" 2>"$work/err" &
    local pid=$!
    for _ in $(seq 100); do
        [ -s "$work/run.pid" ] && break
        sleep 0.01
    done
    wait "$pid" || status=$?
    elapsed_ms=$((($(date +%s%N) - begun) / 1000000))
    tr -d '\r' <"$work/out" >"$work/out.txt"
    tr -d '\r' <"$work/err" >"$work/err.txt"
}

has() { grep -qF -- "$1" "$work/err.txt" || fail "missing on stderr: [$1]; it said: $(cat "$work/err.txt")"; }
lacks() { ! grep -qF -- "$1" "$work/err.txt" || fail "on stderr: [$1]"; }
within() { # SECONDS
    [ "$elapsed_ms" -le $(($1 * 1000)) ] || fail "took $elapsed_ms ms, more than $1 s"
}
report() {
    if [ "$failures" -eq "$row_failures" ]; then
        echo "wine-faults: $row: ok ($elapsed_ms ms)" >&2
    fi
}
begin_row() {
    row="$1"
    row_failures=$failures
    rm -rf "$work/folder" "$work/run.pid"
    mkdir -p "$work/folder/out"
    cp -r "$root/support/Support" "$work/folder/"
    start_board
}

# The next run finds the board in step: it reads what the board holds, and stores
# nothing (the machine's outputs, which it works out itself, apart).
next_run_in_step() {
    dump "$work/before-next.bin"
    run read W1092 B1011 D1100
    expect "the next run's status" 0 "$status"
    expect "the next run's read" "$(printf '%s\n%s\n%s' "$(control get W1092 | cut -c4-)" \
        "$(control get B1011 | cut -c4-)" "$(control get D1100 | cut -c4-)")" "$(cat "$work/out.txt")"
    dump "$work/after-next.bin"
    unchanged "$work/before-next.bin" "$work/after-next.bin" "${outputs[@]}"
}

# The machine's outputs (W110, W120, W170, B166, B167), which it works out from the
# set-up and from program mode whatever the link does: cmp offsets.
outputs=(111 112 121 122 167 168 171 172)

no_answer="WARNING - Communication Error!: Cannot Communicate with Target Board."
lost="the line was lost"
again="kolvenctl: the board does not answer; trying again at every sample"
answers="kolvenctl: the board answers again"
old_file="the file that was there"

# The download's file: the board's set-up with file_values in place of start_values.
begin_row "making the download's file"
set_values "${file_values[@]}"
run upload all --out "$work/in.sdt"
[ "$status" -eq 0 ] || { echo "wine-faults: the upload for the download's file failed: $(cat "$work/err.txt")" >&2; exit 1; }

# A silent board: three time-outs, then the communication fault; nothing printed but zeros.
begin_row ReadSilentAtOpen
dump "$work/before.bin"
control fault silent >/dev/null
run read W1092 B1011 D1100
expect status 1 "$status"
has "$no_answer"
expect "what it prints" "$(printf '0\n0\n0')" "$(cat "$work/out.txt")"
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 10
report

# Silent in the middle of an upload: the file that was there stays as it was.
begin_row UploadSilentMidway
printf '%s\r\n' "$old_file" >"$work/folder/out/out.sdt"
dump "$work/before.bin"
control fault silent 101 >/dev/null
run upload all --out "$work/folder/out/out.sdt"
expect status 1 "$status"
has "$no_answer"
has "kolvenctl: upload failed; "
expect "the old file" "$old_file" "$(tr -d '\r' <"$work/folder/out/out.sdt")"
files_are "$work/folder/out" out.sdt
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 10
report

# Silent in the middle of a download: what reached the board is what the complete
# download leaves there, element by element whole.
begin_row DownloadSilentMidway
dump "$work/before.bin"
control fault silent 440 >/dev/null
run --yes download all "$work/in.sdt"
expect status 1 "$status"
has "$no_answer"
dump "$work/after.bin"
elements_whole
row_status=$status row_ms=$elapsed_ms
control fault none >/dev/null
run --yes download all "$work/in.sdt"
expect "the complete download" 0 "$status"
dump "$work/expected.bin"
nothing_stray "$work/before.bin" "$work/after.bin" "$work/expected.bin"
cmp -s "$work/before.bin" "$work/after.bin" && fail "the broken-off download wrote nothing: the row proves little"
status=$row_status elapsed_ms=$row_ms
within 10
report

# The cable pulled while a read waits: the board's line closed and COM5 gone.
begin_row ReadCableGone
dump "$work/before.bin"
control fault silent 8 >/dev/null
when_ignored unplug unlink
run read W1092 B1011 D1100
finish_helper
expect status 1 "$status"
has "$lost"
expect "what it prints" "$(printf '600\n0\n0')" "$(cat "$work/out.txt")"
control fault none >/dev/null
path="$(control replug)"
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 8
report

# The cable pulled in the middle of an upload: the file that was there stays.
begin_row UploadCableGone
printf '%s\r\n' "$old_file" >"$work/folder/out/out.sdt"
dump "$work/before.bin"
control fault silent 101 >/dev/null
when_ignored unplug unlink
run upload all --out "$work/folder/out/out.sdt"
finish_helper
expect status 1 "$status"
has "$lost"
has "kolvenctl: upload failed; "
expect "the old file" "$old_file" "$(tr -d '\r' <"$work/folder/out/out.sdt")"
files_are "$work/folder/out" out.sdt
control fault none >/dev/null
control replug >/dev/null
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 8
report

# The watch's samples: "+" with the board's values, "-" with none.
samples() {
    tail -n +2 "$work/out.txt" | while IFS= read -r line; do
        case "${line#*,}" in
        600,123456) printf '+' ;;
        ,) printf -- '-' ;;
        *) printf '?' ;;
        esac
    done
}

# The cable pulled during a watch and not plugged in again: every sample after it is empty.
begin_row WatchCableGone
dump "$work/before.bin"
control fault silent 30 >/dev/null
when_ignored unplug unlink
run watch W1092 D1100 --interval 0.2 --count 6
finish_helper
expect status 1 "$status"
has "$lost"
has "$again"
expect "the samples" "++----" "$(samples)"
expect "the header" "time,W1092,D1100" "$(head -n 1 "$work/out.txt")"
control fault none >/dev/null
control replug >/dev/null
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 12
report

# The cable pulled during a watch and plugged in again (a new line behind COM5): the
# watch goes on with the board's values.
begin_row WatchCablePluggedBack
dump "$work/before.bin"
control fault silent 30 >/dev/null
when_ignored unplug "fault none" replug
run watch W1092 D1100 --interval 0.2 --count 6
finish_helper
expect status 0 "$status"
has "$lost"
has "$again"
has "$answers"
expect "the samples" "++-+++" "$(samples)"
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
within 10
report

# Ctrl+C while an upload waits for a reply: the exchange under way is finished, the
# file that was there stays, and the next run finds the board in step.
begin_row UploadCtrlC
printf '%s\r\n' "$old_file" >"$work/folder/out/out.sdt"
dump "$work/before.bin"
control fault delay 600 200 >/dev/null
when_ignored ctrl-c
run_stoppable upload all --out "$work/folder/out/out.sdt"
finish_helper
expect status 130 "$status"
has "kolvenctl: stopped by Ctrl+C"
lacks "Communication Error"
expect "the old file" "$old_file" "$(tr -d '\r' <"$work/folder/out/out.sdt")"
files_are "$work/folder/out" out.sdt
dump "$work/after.bin"
unchanged "$work/before.bin" "$work/after.bin"
row_ms=$elapsed_ms
control fault none >/dev/null
next_run_in_step
elapsed_ms=$row_ms
within 6
report

# Ctrl+C while a download waits for an echo: the element under way is written whole,
# nothing stray, and the next run finds the board in step.
begin_row DownloadCtrlC
dump "$work/before.bin"
control fault delay 600 440 >/dev/null
when_ignored ctrl-c
run_stoppable --yes download all "$work/in.sdt"
finish_helper
expect status 130 "$status"
has "kolvenctl: stopped by Ctrl+C"
lacks "Communication Error"
dump "$work/after.bin"
elements_whole
row_ms=$elapsed_ms
control fault none >/dev/null
next_run_in_step
run --yes download all "$work/in.sdt"
expect "the complete download" 0 "$status"
dump "$work/expected.bin"
nothing_stray "$work/before.bin" "$work/after.bin" "$work/expected.bin"
cmp -s "$work/before.bin" "$work/after.bin" && fail "the stopped download wrote nothing: the row proves little"
elapsed_ms=$row_ms
within 6
report

# A program of 24 records of 16 bytes from 0x4000 on, ident AB1 revision 5.
mkdir -p "$work/program"
printf 'D,test program\r\n' >"$work/program/JOB7.qpx"
printf 'AB13<05\r\n' >"$work/program/JOB7.rev"
for ((record = 0; record < 24; record++)); do
    address=$((0x4000 + 16 * record))
    sum=$((16 + (address >> 8) + (address & 0xFF)))
    line="$(printf ':10%04X00' "$address")"
    for ((i = 0; i < 16; i++)); do
        byte=$(((record * 37 + i * 11 + 1) & 0xFF))
        sum=$((sum + byte))
        line+="$(printf '%02X' "$byte")"
    done
    printf '%s%02X\r\n' "$line" $(((0x100 - (sum & 0xFF)) & 0xFF))
done >"$work/program/JOB7.hex"
printf ':00000001FF\r\n' >>"$work/program/JOB7.hex"

# The ident block (B61424..B61433), which a halted download leaves cleared: cmp offsets.
ident_block=($(seq 61425 61434))

# One Ctrl+C while a record's checksum is held: the download is finished, then it stops.
begin_row ProgramDownloadCtrlCOnce
dump "$work/before.bin"
control fault delay 600 69 >/dev/null
when_ignored ctrl-c
run_stoppable --yes program download "$work/program/JOB7.qpx"
finish_helper
expect status 130 "$status"
has "kolvenctl: stopped by Ctrl+C"
has "kolvenctl: program download in progress; it finishes in about"
has "Program Download Complete!"
lacks "Communication Error"
dump "$work/after.bin"
row_ms=$elapsed_ms
control fault none >/dev/null
next_run_in_step
run --yes program download "$work/program/JOB7.qpx"
expect "the complete download" 0 "$status"
dump "$work/expected.bin"
unchanged "$work/after.bin" "$work/expected.bin"
elapsed_ms=$row_ms
within 8
report

# Ctrl+C twice: the download halts after the record under way; nothing stray, the
# ident says the program is incomplete, and the next run finds the board in step.
begin_row ProgramDownloadCtrlCTwice
dump "$work/before.bin"
control fault delay 600 69 >/dev/null
when_ignored ctrl-c moment ctrl-c
run_stoppable --yes program download "$work/program/JOB7.qpx"
finish_helper
expect status 130 "$status"
has "kolvenctl: stopped by Ctrl+C"
has "Program Download Not Complete!"
lacks "Communication Error"
dump "$work/after.bin"
expect "the ident's first byte" 0 "$(byte_at "$work/after.bin" 61424)"
row_ms=$elapsed_ms
control fault none >/dev/null
next_run_in_step
run --yes program download "$work/program/JOB7.qpx"
expect "the complete download" 0 "$status"
dump "$work/expected.bin"
nothing_stray "$work/before.bin" "$work/after.bin" "$work/expected.bin" "${outputs[@]}" "${ident_block[@]}"
cmp -s "$work/before.bin" "$work/after.bin" && fail "the halted download wrote nothing: the row proves little"
elapsed_ms=$row_ms
within 8
report

echo "wine-faults: $((SECONDS - started_all)) s in all" >&2
[ "$failures" -eq 0 ] || { echo "wine-faults: $failures failed" >&2; exit 1; }
