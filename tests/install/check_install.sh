#!/usr/bin/env bash
# Installs the build into a throwaway DESTDIR and checks what a desktop sees: every file in place, the installed
# program finding its templates, the desktop entry and AppStream data valid, our file type known by its name and by
# its contents, and a second start with a file handing it to the first.
# check_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
first=
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/root/usr
for f in bin/kamora share/kamora/normal.hbt share/kamora/demo.hbd share/kamora/help/kamora.htm \
         share/kamora/reports/nakl.htm share/kamora/reports/upd.htm share/kamora/icons/home.svg \
         share/applications/ru.kamora.Kamora.desktop share/mime/packages/kamora.xml \
         share/metainfo/ru.kamora.Kamora.metainfo.xml share/icons/hicolor/scalable/apps/ru.kamora.Kamora.svg; do
    [ -s "$root/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/ru.kamora.Kamora.png
    [ -s "$png" ] || fail "no ${size}x${size} icon"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is $(file -b "$png")"
done

# The installed program finds its templates in ../share/kamora.
version=$("$root/bin/kamora" --version)
echo "$version" | grep -q "^Kamora " || fail "--version says: $version"
echo "$version" | grep -qF "Папка программы: $root/share/kamora" || fail "--version says: $version"

desktop-file-validate "$root/share/applications/ru.kamora.Kamora.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/ru.kamora.Kamora.metainfo.xml" >/dev/null || fail "metainfo"

# The file type, by name and, for a renamed copy, by the header and the application id.
update-mime-database "$root/share/mime" 2>/dev/null
cp "$root/share/kamora/demo.hbd" "$tmp/renamed.dat"
cp "$root/share/kamora/normal.hbt" "$tmp/empty.hbt"
printf 'SQLite format 3\000' > "$tmp/other.dat"; head -c 200 /dev/zero >> "$tmp/other.dat"
for case in "share/kamora/demo.hbd:application/x-kamora-database" "$tmp/renamed.dat:application/x-kamora-database" \
            "$tmp/empty.hbt:application/x-kamora-template"; do
    f=${case%%:*}
    [ "${f#/}" = "$f" ] && f=$root/$f
    got=$(XDG_DATA_HOME=$root/share XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP= xdg-mime query filetype "$f")
    [ "$got" = "${case##*:}" ] || fail "$(basename "$f") is $got"
done
got=$(XDG_DATA_HOME=$root/share XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP= xdg-mime query filetype "$tmp/other.dat")
[ "$got" != application/x-kamora-database ] || fail "another SQLite file is taken for ours"

# A second start with a file gives it to the first one and ends.
export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"
cp "$root/share/kamora/demo.hbd" "$tmp/mine.hbd"
"$root/bin/kamora" >"$tmp/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kamora.socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/kamora.socket" ] || fail "the first program does not listen: $(cat "$tmp/first.log")"
out=$(timeout 20 "$root/bin/kamora" "$tmp/mine.hbd")
echo "$out" | grep -q "передан" || fail "the second start says: $out"
# The first opened it: the file goes first in its recent files and in the desktop's list.
for _ in $(seq 100); do grep -q "mine.hbd" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null && break; sleep 0.1; done
grep -q "file://$tmp/mine.hbd" "$XDG_DATA_HOME/recently-used.xbel" || fail "the handed file was not opened"
echo "install checks passed"
