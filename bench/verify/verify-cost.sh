#!/bin/sh
# The cost of reading a data download back: kolvenctl downloads all 138
# elements to kolven-board (9600 baud line timing) with and without --verify,
# in alternating rounds, and prints wall time, CPU time and their ratio.
# Usage: bench/verify/verify-cost.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-3}
work=$(mktemp -d)
trap 'kill "$board" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
export XDG_DATA_HOME="$work/data"
"$build/bin/kolven-board" --baud 9600 >"$work/board.out" &
board=$!
while [ ! -s "$work/board.out" ]; do sleep 0.05; done
device=$(head -n 1 "$work/board.out")
ctl() { "$build/bin/kolvenctl" --device "$device" "$@"; }
ctl upload all --out "$work/all.sdt" >/dev/null
run() {
    /usr/bin/time -f "%e %U %S" -o "$work/t" "$build/bin/kolvenctl" --device "$device" --yes download all "$work/all.sdt" "$@" 2>/dev/null || true
    # (the running machine changes its counts, so a read-back may find differences: exit 1)
    tail -n 1 "$work/t"
}
plain=0; verified=0; plaincpu=0; verifiedcpu=0
i=0
while [ "$i" -lt "$rounds" ]; do
    set -- $(run); plain=$(echo "$plain + $1" | bc); plaincpu=$(echo "$plaincpu + $2 + $3" | bc)
    set -- $(run --verify); verified=$(echo "$verified + $1" | bc); verifiedcpu=$(echo "$verifiedcpu + $2 + $3" | bc)
    i=$((i + 1))
done
echo "download all, 9600 baud, $rounds rounds each (means):"
echo "  without --verify: $(echo "scale=2; $plain / $rounds" | bc) s wall, $(echo "scale=3; $plaincpu / $rounds" | bc) s CPU"
echo "  with --verify:    $(echo "scale=2; $verified / $rounds" | bc) s wall, $(echo "scale=3; $verifiedcpu / $rounds" | bc) s CPU"
echo "  ratio with/without: $(echo "scale=2; $verified / $plain" | bc)"
