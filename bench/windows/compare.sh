#!/usr/bin/env bash
# kolvenctl.exe under Wine against native kolvenctl, side by side on one kolven-board
# with its line timing (9600 baud): a read of 100 words, an upload of all groups, a
# read from a silent board, and the start-up alone (--version). Each case runs
# ROUNDS times (default 5), alternating the two programs; prints the median wall
# time (ms), the CPU time (user + system of the program; under Wine its wineserver's
# share is not counted; 10 ms steps) and the ratio Wine / native.
# Usage: bench/windows/compare.sh [ROUNDS]   (after scripts/build and scripts/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${1:-5}"
native="$root/build/bin/kolvenctl"
exe="${KOLVEN_WINDOWS_BUILD:-$root/build-windows}/bin/kolvenctl.exe"
board="$root/build/bin/kolven-board"
export WINEPREFIX="${KOLVEN_WINDOWS_BUILD:-$root/build-windows}/wineprefix" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix: run scripts/windows first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-bench-XXXXXX")"
board_pid=""
cleanup() {
    [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null
    rm -f "$WINEPREFIX/dosdevices/com5"
    rm -rf "$work"
    wineserver --kill >/dev/null 2>&1 || true
}
trap cleanup EXIT
mkdir -p "$work/folder"
cp -r "$root/support/Support" "$work/folder/"
"$board" --control "$work/control" >"$work/board.out" 2>/dev/null &
board_pid=$!
for _ in $(seq 100); do
    [ -s "$work/board.out" ] && [ -S "$work/control" ] && break
    sleep 0.05
done
pty="$(head -n 1 "$work/board.out")"
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
# A running wineserver, as on a desktop where Wine is in use: each start then costs what it costs there.
wineserver --persistent=60 >/dev/null 2>&1 || true

words=()
for i in $(seq 0 99); do
    words+=("W$((1000 + 2 * i))")
done

# one PROGRAM DEVICE ARGS...: prints "wall_ms cpu_ms".
one() {
    local program="$1" device="$2"
    shift 2
    local -a command=("$program")
    [[ "$program" == *.exe ]] && command=(wine "$program")
    local started
    started=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$work/time" "${command[@]}" --folder "$work/folder" --device "$device" "$@" \
        >"$work/last.out" 2>&1 || true
    echo "$((($(date +%s%N) - started) / 1000000)) $(tail -n 1 "$work/time" | awk '{ printf "%d", ($1 + $2) * 1000 }')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

case_row() { # NAME ARGS...
    local name="$1"
    shift
    : >"$work/n"
    : >"$work/w"
    for _ in $(seq "$rounds"); do
        one "$native" "$pty" "$@" >>"$work/n"
        one "$exe" COM5 "$@" >>"$work/w"
    done
    local nw nc ww wc
    nw=$(cut -d' ' -f1 "$work/n" | median)
    nc=$(cut -d' ' -f2 "$work/n" | median)
    ww=$(cut -d' ' -f1 "$work/w" | median)
    wc=$(cut -d' ' -f2 "$work/w" | median)
    printf '%-22s %9s %9s %9s %9s %7s\n' "$name" "$nw" "$nc" "$ww" "$wc" \
        "$(awk -v a="$ww" -v b="$nw" 'BEGIN { printf "%.2f", b ? a / b : 0 }')"
}

printf '%-22s %9s %9s %9s %9s %7s\n' case "native ms" "cpu ms" "wine ms" "cpu ms" ratio
case_row "start-up (--version)" --version
case_row "read 100 words" read "${words[@]}"
case_row "upload all" upload all --out "$work/up.sdt"
printf 'fault silent\n' | socat - "UNIX-CONNECT:$work/control" >/dev/null
case_row "silent board" read W98
