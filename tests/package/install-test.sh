#!/usr/bin/env bash
# Installs the Debian packages from build/packages/ (scripts/package) on this
# machine, runs the installed programs as a user would, removes and purges the
# packages and checks that nothing they installed is left:
#   install-test.sh PACKAGES_FOLDER [PREVIOUS_PACKAGES_FOLDER]
# With the previous version's packages (scripts/package makes them in
# build/packages/previous), those go in first, a user works with them (set-up
# file, journal, spool, remembered folders, an edited Support file in their
# folders), and the packages are upgraded: the user's folders must come through
# the upgrade, the removal and the purge untouched.
# The packages go in with dpkg -i (apt-get install -f fetches their dependencies);
# it needs root, or sudo. A KOLVEN package already on the machine is somebody's
# own: the test stops rather than replace it.
set -uo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 PACKAGES_FOLDER [PREVIOUS_PACKAGES_FOLDER]" >&2
    exit 2
fi
debs=("$1"/kolven_*.deb "$1"/kolvenctl_*.deb "$1"/kolven-board_*.deb)
previous_debs=()
[ $# -eq 2 ] && previous_debs=("$2"/kolven_*.deb "$2"/kolvenctl_*.deb "$2"/kolven-board_*.deb)
for deb in "${debs[@]}" "${previous_debs[@]}"; do
    [ -f "$deb" ] || { echo "package test: $deb is missing (run scripts/package)" >&2; exit 1; }
done
packages=(kolven kolvenctl kolven-board)
version="$(dpkg-deb -f "${debs[1]}" Version)"
previous_version=""
if [ ${#previous_debs[@]} -gt 0 ]; then
    previous_version="$(dpkg-deb -f "${previous_debs[1]}" Version)"
    dpkg --compare-versions "$previous_version" lt "$version" || {
        echo "package test: the previous packages ($previous_version) are not older than $version" >&2
        exit 1
    }
fi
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
    local limit=(timeout 60)
    declare -F "$1" >/dev/null && limit=() # a function of this script
    if out="$("${limit[@]}" "$@" 2>&1)"; then
        echo "ok   $what${out:+: $(head -n 1 <<<"$out")}"
    else
        echo "FAIL $what"
        sed 's/^/     /' <<<"$out"
        failures=$((failures + 1))
    fi
}
start_board() { # start_board LINK: the installed kolven-board on a pseudo-terminal at LINK
    /usr/bin/kolven-board --link "$1" >"$work/board.out" 2>"$work/board.err" &
    board_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/board.out" ] && break
        sleep 0.1
    done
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
install_packages() { # install_packages LOG DEB...
    local log="$1"
    shift
    if ! $sudo dpkg -i "$@" >"$log" 2>&1; then
        # dpkg leaves packages whose dependencies are missing unconfigured; apt brings them.
        $sudo apt-get install -f -y -qq --no-install-recommends >>"$log" 2>&1 || {
            cat "$log" >&2
            exit 1
        }
    fi
    grep -E "^(Unpacking|Setting up|Preparing to unpack) " "$log"
}
installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }
# Every path under a user's home with its kind, mode, size and content hash; sorted.
folder_manifest() { # folder_manifest HOME [EXCLUDED_PREFIX]
    (cd "$1" && find . -path "./${2:-/}*" -prune -o -printf '%y %m %s %p\n' | sort -k4 | while read -r kind mode size path; do
        if [ "$kind" = f ]; then
            echo "$kind $mode $size $path $(sha256sum <"$path" | cut -c1-16)"
        else
            echo "$kind $mode $path"
        fi
    done)
}
same_folders() { # same_folders MANIFEST HOME [EXCLUDED_PREFIX]: nothing in the user's folders changed
    diff "$1" <(folder_manifest "$2" "${3:-}")
}
cleanup() {
    stop_board
    if dpkg-query -W -f='${Status}' kolvenctl 2>/dev/null | grep -q "installed"; then
        remove_packages
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
user_home="$work/user"
if [ -n "$previous_version" ]; then
    echo "== install the previous version, $previous_version"
    install_packages "$work/install-previous.log" "${previous_debs[@]}"
    check "kolvenctl $previous_version is installed" test "$(installed_version kolvenctl)" = "$previous_version"

    echo "== a user works with $previous_version"
    # Their folders: ~/.local/share/KOLVEN (the program folder set up on the first run,
    # a set-up file saved there, the journal, a publish spool), ~/.config/KOLVEN.
    mkdir -p "$user_home"
    data="$user_home/.local/share/KOLVEN"
    as_user=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$user_home" XDG_DATA_HOME= XDG_CONFIG_HOME=
        LC_ALL=C.UTF-8)
    start_board "$work/line-user"
    check "kolvenctl read W1092 (the first run sets up the user's folder)" \
        "${as_user[@]}" /usr/bin/kolvenctl --device "$work/line-user" read W1092
    check "kolvenctl write W1092 610 (a line in the journal)" \
        "${as_user[@]}" /usr/bin/kolvenctl --device "$work/line-user" write W1092 610
    check "kolvenctl upload all to a set-up file in the user's folder" \
        "${as_user[@]}" /usr/bin/kolvenctl --device "$work/line-user" upload all --out "$data/line 3.sdt"
    # No broker on port 1: the samples stay in the spool.
    "${as_user[@]}" timeout 60 /usr/bin/kolvenctl --device "$work/line-user" publish --broker mqtt://127.0.0.1:1 \
        --line line3 --spool "$data/spool" --count 3 --interval 0.2 >"$work/publish.out" 2>&1
    check "kolvenctl publish without its broker kept the samples in the spool" test -s "$data/spool/samples.jsonl"
    stop_board
    mkdir -p "$user_home/.config/KOLVEN"
    printf 'folder.setup=%s\nrecent=%s\n' "$data" "$data/line 3.sdt" >"$user_home/.config/KOLVEN/KOLVEN.cfg"
    echo "2,/dev/ttyS1" >>"$data/Support/PortMap.cfg"
    check "the journal holds the write" grep -q '"address":"W1092"' "$data/journal.jsonl"
    folder_manifest "$user_home" >"$work/user-before"
    folder_manifest "$user_home" ".local/share/KOLVEN/Help" >"$work/user-own"
    check "the user's folders hold $(grep -c '^f ' "$work/user-before") files" \
        test "$(grep -c '^f ' "$work/user-before")" -ge 6

    echo "== upgrade to $version"
    install_packages "$work/install.log" "${debs[@]}"
    for p in "${packages[@]}"; do
        check "$p is $version" test "$(installed_version "$p")" = "$version"
    done
    check "the upgrade left the user's folders as they were" same_folders "$work/user-before" "$user_home"
    check "kolvenctl $version reads the journal $previous_version wrote" \
        bash -c "${as_user[*]@Q} /usr/bin/kolvenctl log | grep -F W1092"
    check "kolvenctl $version reads the set-up file $previous_version wrote" \
        "${as_user[@]}" /usr/bin/kolvenctl diff "$data/line 3.sdt" "$data/line 3.sdt"
    # The help pages in the user's folder follow the installed version; the rest is the user's.
    check "running $version kept the user's files" \
        same_folders "$work/user-own" "$user_home" ".local/share/KOLVEN/Help"
else
    echo "== install"
    install_packages "$work/install.log" "${debs[@]}"
fi
installed_files="$work/installed-files"
dpkg-query -L "${packages[@]}" | sort -u >"$installed_files"

echo "== run"
# A user of their own: no display, a fresh home, so the first run sets up the per-user folder.
export HOME="$work/home" XDG_DATA_HOME="" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"
start_board "$work/line"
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
if [ -n "$previous_version" ]; then
    check "the removal left the user's folders as they were" \
        same_folders "$work/user-own" "$user_home" ".local/share/KOLVEN/Help"
fi

echo "== purge"
$sudo dpkg -P "${packages[@]}" >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; failures=$((failures + 1)); }
for p in "${packages[@]}"; do
    check "dpkg knows $p no more" bash -c "! dpkg-query -W -f='\${Status}' $p 2>/dev/null | grep -q 'config-files'"
done
if [ -n "$previous_version" ]; then
    check "the purge left the user's folders as they were" \
        same_folders "$work/user-own" "$user_home" ".local/share/KOLVEN/Help"
fi

[ "$failures" -eq 0 ] && echo "package test: all checks passed" || echo "package test: $failures checks failed"
[ "$failures" -eq 0 ]
