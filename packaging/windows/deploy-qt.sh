#!/usr/bin/env bash
# Puts beside the Windows programs in BIN what they load at run time: the Qt plugins
# kolven.exe and kolvenctl-report.exe use (platforms, styles, image formats, print
# support), then every DLL that the programs and those plugins import, found by their
# import tables in the Qt prefix and MinGW's runtime folders (Windows' own DLLs are not
# found there and stay out). The copies lose their debugging sections (libstdc++-6.dll
# goes from 23 MB to 2 MB). Prints what it placed, one path a line, relative to BIN.
# Usage: deploy-qt.sh QT-PREFIX BIN (scripts/windows-gui runs it).
set -euo pipefail
qt="$1"
bin="$2"
mingw=x86_64-w64-mingw32
# Copies $1 to $2 without its debugging sections, unless $2 is already up to date.
place() {
    if [ ! -f "$2" ] || [ "$1" -nt "$2" ]; then
        "$mingw-strip" --strip-unneeded -o "$2" "$1"
    fi
}
search=("$qt/bin" "$(dirname "$("$mingw-g++-posix" -print-libgcc-file-name)")" "/usr/$mingw/lib")

# The window's platform, the report helper's (it draws without a window), the native
# look, the image formats (the help's pictures, the icons) and the printers' plugin.
plugins=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
    imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll)
for plugin in "${plugins[@]}"; do
    mkdir -p "$bin/$(dirname "$plugin")"
    place "$qt/plugins/$plugin" "$bin/$plugin"
    echo "$plugin"
done
if [ -d "$qt/plugins/printsupport" ]; then
    for plugin in "$qt"/plugins/printsupport/*.dll; do
        mkdir -p "$bin/printsupport"
        place "$plugin" "$bin/printsupport/$(basename "$plugin")"
        echo "printsupport/$(basename "$plugin")"
    done
fi

imports() { "$mingw-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
find_dll() {
    local dir
    for dir in "${search[@]}"; do
        if [ -f "$dir/$1" ]; then
            echo "$dir/$1"
            return
        fi
    done
}
declare -A seen=()
queue=()
while IFS= read -r -d '' file; do
    queue+=("$file")
done < <(find "$bin" \( -name '*.exe' -o -name '*.dll' \) -print0)
while [ ${#queue[@]} -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while IFS= read -r name; do
        key="${name,,}"
        [ -z "${seen[$key]:-}" ] || continue
        seen[$key]=1
        found="$(find_dll "$name")"
        [ -n "$found" ] || continue
        place "$found" "$bin/$name"
        echo "$name"
        queue+=("$bin/$name")
    done < <(imports "$file")
done
