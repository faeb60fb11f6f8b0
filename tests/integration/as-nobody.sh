#!/usr/bin/env bash
# Runs the integration tests again as Debian's unprivileged user nobody, so that
# permission and exclusive-open faults that root never meets show up:
#   as-nobody.sh TEST_INTEGRATION KOLVEN_BOARD KOLVENCTL [GTEST ARGUMENTS...]
# Only a run as root can become nobody; any other user already ran the suite
# without privileges, and the case is skipped (exit 77). The programs run in
# place when nobody can reach them, else from a copy in a temporary folder; the
# temporary files, the working folder and HOME are nobody's own.
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: $0 TEST_INTEGRATION KOLVEN_BOARD KOLVENCTL [GTEST ARGUMENTS...]" >&2
    exit 2
fi
tests="$1" board="$2" ctl="$3"
shift 3

if [ "$(id -u)" -ne 0 ]; then
    echo "as-nobody: the suite runs as $(id -un), not as root: it has already run without privileges; skipped"
    exit 77
fi
if ! getent passwd nobody >/dev/null || ! getent group nogroup >/dev/null; then
    echo "as-nobody: the user nobody or the group nogroup is missing" >&2
    exit 1
fi
if [ ! -x /usr/bin/setpriv ]; then
    echo "as-nobody: setpriv (util-linux) is needed to run as nobody" >&2
    exit 1
fi
as_nobody=(/usr/bin/setpriv --reuid=nobody --regid=nogroup --clear-groups)

work="$(mktemp -d /tmp/kolven-as-nobody-XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp" "$work/home"
chown nobody:nogroup "$work/tmp" "$work/home"

if ! "${as_nobody[@]}" test -x "$tests" -a -x "$board" -a -x "$ctl"; then
    echo "as-nobody: nobody cannot reach the build folder; the programs run from a copy in $work/bin"
    mkdir "$work/bin"
    cp "$tests" "$board" "$ctl" "$work/bin/"
    chmod 755 "$work/bin" "$work/bin/"*
    tests="$work/bin/$(basename "$tests")"
    board="$work/bin/$(basename "$board")"
    ctl="$work/bin/$(basename "$ctl")"
fi

cd "$work/tmp"
echo "as-nobody: $(basename "$tests") as $("${as_nobody[@]}" id -un)"
status=0
"${as_nobody[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" LANG=C.UTF-8 \
    KOLVEN_BOARD_PROGRAM="$board" KOLVENCTL_PROGRAM="$ctl" "$tests" "$@" || status=$?
exit $status
