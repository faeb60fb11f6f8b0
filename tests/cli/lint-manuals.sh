#!/usr/bin/env bash
# Checks the made manual pages with the roff tools (groff and mandoc say nothing,
# man renders each) and kolvenctl's bash completion with bash and bash-completion.
# Usage: lint-manuals.sh MAN_FOLDER
set -uo pipefail
folder=$1
status=0
say() { echo "$*" >&2; status=1; }

for tool in groff man mandoc; do
    command -v $tool >/dev/null || { echo "$tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
for page in "$folder"/kolvenctl.1 "$folder"/kolven-board.1 "$folder"/kolven.1; do
    [ -s "$page" ] || { say "$page is missing"; continue; }
    out=$(groff -ww -man -z "$page" 2>&1) && [ -z "$out" ] || say "groff on $page: $out"
    out=$(mandoc -Tlint -W style "$page" 2>&1) && [ -z "$out" ] || say "mandoc on $page: $out"
    # As lintian renders a page (at 120 columns), and at 80, where a long literal (a JSON line)
    # cannot be justified: the only warning let pass.
    out=$(env -i PATH="$PATH" LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=120 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || say "man on $page: $out"
    out=$(env -i PATH="$PATH" LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null | grep -v 'cannot adjust line')
    [ -z "$out" ] || say "man at 80 columns on $page: $out"
    cmp -s <(gzip -dc "$page.gz") "$page" || say "$page.gz is not $page compressed"
done

completion="$folder/kolvenctl.bash-completion"
bash -n "$completion" || say "$completion is not sound bash"
library=/usr/share/bash-completion/bash_completion
[ -r $library ] || { echo "bash-completion is missing (scripts/deps installs it)" >&2; exit 1; }
# What the completion offers for a command line whose last word is being completed.
offered() {
    bash -c 'source "$1" && source "$2" && shift 2 && COMP_WORDS=("$@") && COMP_CWORD=$(($# - 1)) &&
        COMP_LINE="$*" && COMP_POINT=${#COMP_LINE} && { _kolvenctl; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "; }' \
        _ $library "$completion" "$@"
}
expect() {
    local want=$1
    shift
    local got
    got=$(offered "$@")
    [ "$got" = "$want" ] || say "completing '$*': '$got', not '$want'"
}
expect "read report " kolvenctl re
expect "--baud " kolvenctl --ba
expect "19200 9600 " kolvenctl --baud ""
expect "setup shift " kolvenctl upload s
expect "--format --help --version " kolvenctl status --
expect "--count --format --help --interval --version " kolvenctl watch W1 --
expect "B D F W " kolvenctl read ""
expect "download " kolvenctl --port 3 program d
expect "config " kolvenctl pls co
expect "clear config " kolvenctl pls c
exit $status
