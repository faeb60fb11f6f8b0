#!/usr/bin/env bash
# A measured plant: N simulated lines (kolven-board on a pty, at the line timing
# of 9600 baud, and kolvenctl publish at 1 s each) into one mosquitto on
# 127.0.0.1, checked by one subscriber. See README.md.
#   bench/plant/publish-plant.sh [--lines N] [--seconds S] [--outage SECONDS] [--build DIR]
set -euo pipefail

lines=10
seconds=120
outage=0
build="$(cd "$(dirname "$0")/../.." && pwd)/build"
while [ $# -gt 0 ]; do
    case "$1" in
    --lines) lines="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --outage) outage="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--lines N] [--seconds S] [--outage SECONDS] [--build DIR]" >&2; exit 2 ;;
    esac
done
board="$build/bin/kolven-board"
kolvenctl="$build/bin/kolvenctl"
[ -x "$board" ] && [ -x "$kolvenctl" ] || { echo "build first: $board, $kolvenctl" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-plant.XXXXXX")"
pids=()
board_pids=()
broker_pid=""
sub_pid=""
cleanup() {
    for p in "${pids[@]}" $sub_pid $broker_pid; do
        kill -TERM "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A port nobody listens on.
port=0
for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port=$candidate
        break
    fi
done
[ "$port" -ne 0 ] || { echo "no free port" >&2; exit 1; }
chmod 0777 "$work"
cat >"$work/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous true
persistence true
persistence_location $work/
max_queued_messages 0
CONF

start_broker() {
    /usr/sbin/mosquitto -c "$work/mosquitto.conf" >>"$work/broker.log" 2>&1 &
    broker_pid=$!
    for _ in $(seq 1 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "the broker did not start" >&2
    exit 1
}
stop_broker() {
    kill -TERM "$broker_pid"
    wait "$broker_pid" 2>/dev/null || true
}

# CPU ticks (user + system) and peak resident memory (kB) of a process, kept as it runs.
sample_process() { # sample_process PID NAME
    local stat status
    stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
    status="$(grep VmHWM "/proc/$1/status" 2>/dev/null | awk '{print $2}')" || return 0
    awk -v name="$2" -v hwm="$status" '{ sub(/^.*\) /, ""); print name, $12 + $13, hwm }' <<<"$stat" \
        >"$work/stats.$2"
}

start_broker
/usr/bin/mosquitto_sub -h 127.0.0.1 -p "$port" -t 'kolven/+/sample' -q 1 -c -i plant-checker -F '%U %t %p' \
    >"$work/received.txt" 2>"$work/sub.err" &
sub_pid=$!
sleep 1

for i in $(seq 1 "$lines"); do
    mkdir -p "$work/l$i/folder"
    "$board" --link "$work/l$i/line" --seed "$i" >"$work/l$i/board.out" 2>"$work/l$i/board.err" &
    board_pids+=($!)
    pids+=($!)
done
for i in $(seq 1 "$lines"); do
    for _ in $(seq 1 100); do
        [ -e "$work/l$i/line" ] && break
        sleep 0.05
    done
done
started=$(date +%s)
publishers=()
for i in $(seq 1 "$lines"); do
    "$kolvenctl" --folder "$work/l$i/folder" --device "$work/l$i/line" publish --broker "mqtt://127.0.0.1:$port" \
        --line "line$i" --interval 1 --count "$seconds" --qos 1 --spool "$work/l$i/spool" \
        2>"$work/l$i/publish.err" &
    publishers+=($!)
    pids+=($!)
done

outage_at=$(((seconds - outage) / 2))
outage_done=0
while :; do
    alive=0
    for i in "${!publishers[@]}"; do
        if kill -0 "${publishers[$i]}" 2>/dev/null; then
            alive=$((alive + 1))
            sample_process "${publishers[$i]}" "publish$i"
        fi
    done
    sample_process "$broker_pid" broker
    [ "$alive" -eq 0 ] && break
    now=$(($(date +%s) - started))
    if [ "$outage" -gt 0 ] && [ "$outage_done" -eq 0 ] && [ "$now" -ge "$outage_at" ]; then
        echo "broker stopped at ${now} s for ${outage} s" >&2
        sample_process "$broker_pid" broker.before
        stop_broker
        sleep "$outage"
        start_broker
        outage_done=1
    fi
    sleep 2
done
# The last acknowledged samples on their way to the subscriber.
sleep 3
kill -TERM "$sub_pid"
wait "$sub_pid" 2>/dev/null || true
sub_pid=""
sample_process "$broker_pid" broker

ticks=$(getconf CLK_TCK)
python3 - "$work" "$lines" "$seconds" "$ticks" "$outage" <<'PY'
import datetime, glob, os, sys
work, lines, seconds, ticks, outage = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
by_line, latencies, duplicates, disorder = {}, [], 0, 0
for row in open(os.path.join(work, "received.txt")):
    parts = row.split(" ", 2)
    if len(parts) < 3:
        continue
    received, topic, payload = float(parts[0]), parts[1], parts[2]
    t = payload.split('"time":"', 1)[1].split('"', 1)[0]
    taken = datetime.datetime.fromisoformat(t).timestamp()
    seen = by_line.setdefault(topic, [])
    if seen and t in seen[-50:]:
        duplicates += 1
        continue
    if seen and t < seen[-1]:
        disorder += 1
    seen.append(t)
    latencies.append((received - taken) * 1000)
expected = lines * seconds
received = sum(len(v) for v in by_line.values())
latencies.sort()
def pct(p):
    return latencies[min(len(latencies) - 1, int(p / 100 * len(latencies)))] if latencies else float("nan")
print(f"lines {lines}, {seconds} samples each at 1 s, broker outage {outage} s")
print(f"samples received {received} / expected {expected}; duplicates {duplicates}; out of order {disorder}")
print(f"latency (sample taken -> subscriber) p50 {pct(50):.1f} ms, p99 {pct(99):.1f} ms, max {latencies[-1] if latencies else 0:.1f} ms")
pub = []
for f in glob.glob(os.path.join(work, "stats.publish*")):
    name, cpu, hwm = open(f).read().split()
    pub.append((int(cpu), int(hwm or 0)))
if pub:
    cpu = [c / ticks / seconds * 100 for c, _ in pub]
    mem = [m for _, m in pub]
    print(f"per publisher: CPU {sum(cpu)/len(cpu):.2f} % of a core (max {max(cpu):.2f} %), peak RSS {sum(mem)/len(mem)/1024:.1f} MiB (max {max(mem)/1024:.1f})")
for name in ("broker.before", "broker"):
    f = os.path.join(work, "stats." + name)
    if os.path.exists(f):
        _, cpu, hwm = open(f).read().split()
        print(f"{name}: CPU {int(cpu)/ticks:.2f} s over the run, peak RSS {int(hwm or 0)/1024:.1f} MiB")
PY
