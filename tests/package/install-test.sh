#!/usr/bin/env bash
# Installs the Debian packages from build/packages/ (scripts/package) on this
# machine, runs the installed programs as a user would, removes the packages and
# checks that nothing they installed is left:
#   install-test.sh PACKAGES_FOLDER
# The packages go in with dpkg -i (apt-get install -f fetches their dependencies);
# it needs root, or sudo. A KOLVEN package already on the machine is somebody's
# own: the test stops rather than replace it.
set -uo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 PACKAGES_FOLDER" >&2
    exit 2
fi
debs=("$1"/kolven_*.deb "$1"/kolvenctl_*.deb "$1"/kolven-board_*.deb)
for deb in "${debs[@]}"; do
    [ -f "$deb" ] || { echo "package test: $deb is missing (run scripts/package)" >&2; exit 1; }
done
packages=(kolven kolvenctl kolven-board)
version="$(dpkg-deb -f "${debs[1]}" Version)"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for p in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then
        echo "package test: $p is installed on this machine already; remove it first (dpkg -r ${packages[*]})" >&2
        exit 1
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/kolven-package.XXXXXX")"
board_pid=""
failures=0
check() { # check DESCRIPTION COMMAND...: runs the command (a minute at most), says ok or FAIL with its output
    local what="$1"
    shift
    if out="$(timeout 60 "$@" 2>&1)"; then
        echo "ok   $what${out:+: $(head -n 1 <<<"$out")}"
    else
        echo "FAIL $what"
        sed 's/^/     /' <<<"$out"
        failures=$((failures + 1))
    fi
}
stop_board() {
    if [ -n "$board_pid" ] && kill -0 "$board_pid" 2>/dev/null; then
        kill -TERM "$board_pid"
        wait "$board_pid" 2>/dev/null
    fi
    board_pid=""
}
remove_packages() {
    $sudo dpkg -r "${packages[@]}" >"$work/remove.log" 2>&1
}
cleanup() {
    stop_board
    if dpkg-query -W -f='${Status}' kolvenctl 2>/dev/null | grep -q "installed"; then
        remove_packages
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== install"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo dpkg -i "${debs[@]}" >"$work/install.log" 2>&1; then
    # dpkg leaves packages whose dependencies are missing unconfigured; apt brings them.
    $sudo apt-get install -f -y -qq --no-install-recommends >>"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        exit 1
    }
fi
grep -E "^(Unpacking|Setting up) " "$work/install.log"
installed_files="$work/installed-files"
dpkg-query -L "${packages[@]}" | sort -u >"$installed_files"

echo "== run"
# A user of their own: no display, a fresh home, so the first run sets up the per-user folder.
export HOME="$work/home" XDG_DATA_HOME="" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"
/usr/bin/kolven-board --link "$work/line" >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/board.out" ] && break
    sleep 0.1
done
check "kolven-board starts on a pseudo-terminal" head -n 1 "$work/board.out"
check "kolvenctl --version" bash -c "/usr/bin/kolvenctl --version | grep -x 'kolvenctl $version'"
check "kolven-board --version" bash -c "/usr/bin/kolven-board --version | grep -x 'kolven-board $version'"
check "man -w kolvenctl" man -w kolvenctl
check "kolvenctl read W1092 B52" /usr/bin/kolvenctl --device "$work/line" read W1092 B52
check "the first run set up the per-user folder from share/kolven" \
    cmp /usr/share/kolven/Support/FaultErrCodes.txt "$HOME/.local/share/KOLVEN/Support/FaultErrCodes.txt"
check "kolvenctl upload all" /usr/bin/kolvenctl --device "$work/line" upload all --out "$work/line.sdt"
check "kolvenctl report (the helper from /usr/libexec/kolven)" \
    /usr/bin/kolvenctl report "$work/line.sdt" "$work/line.pdf"
check "the report is a PDF of the set-up file" \
    bash -c "pdftotext '$work/line.pdf' - | grep -m 1 -F 'KOLVEN Report: [line.sdt]'"
stop_board
check "kolven --version" bash -c "/usr/bin/kolven --version | grep -x 'kolven $version'"
check "man -w kolven kolven-board" man -w kolven kolven-board
check "kolvenctl's bash completion" test -s /usr/share/bash-completion/completions/kolvenctl
check "kolvenctl's help page among the shipped ones" test -s /usr/share/kolven/Help/kolvenctl.html
check "the publish service's template unit" test -s /usr/lib/systemd/system/kolven-publish@.service
check "the menu entry" desktop-file-validate /usr/share/applications/kolven.desktop
check "the AppStream data" appstreamcli validate --no-net /usr/share/metainfo/org.example.kolven.metainfo.xml
check "the menu's icon at 48 pixels" test -s /usr/share/icons/hicolor/48x48/apps/kolven.png

echo "== remove"
remove_packages || { cat "$work/remove.log" >&2; failures=$((failures + 1)); }
grep -E "^Removing " "$work/remove.log"
left=()
while read -r path; do
    # The folders the packages share with the system (/usr/bin, ...) stay; their own go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *kolven* ]]; }; then
        left+=("$path")
    fi
done <"$installed_files"
if [ ${#left[@]} -eq 0 ]; then
    echo "ok   nothing the packages installed is left ($(wc -l <"$installed_files") paths checked)"
else
    echo "FAIL left after dpkg -r: ${left[*]}"
    failures=$((failures + 1))
fi
for p in "${packages[@]}"; do
    check "$p is not installed" bash -c "! dpkg-query -W -f='\${Status}' $p 2>/dev/null | grep -q ' installed'"
done

[ "$failures" -eq 0 ] && echo "package test: all checks passed" || echo "package test: $failures checks failed"
[ "$failures" -eq 0 ]
