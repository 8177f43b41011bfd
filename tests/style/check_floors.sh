#!/usr/bin/env bash
# Fails when an include of src/ climbs a floor or reaches a folder beside its own, when a file outside src/data
# speaks to the engine, or when base/ or data/ use a widget; names the file and line of each. The floors are those
# of src/floors.txt.
#   check_floors.sh SOURCE_ROOT QT_WIDGETS_INCLUDE_DIR
#   check_floors.sh --self-test QT_WIDGETS_INCLUDE_DIR    runs the check on a small tree with one of each fault
set -euo pipefail

check() {
    local root=$1 widgets=$2
    (cd "$root" && find src -name '*.h' -o -name '*.cpp' | LC_ALL=C sort) |
        (cd "$root" && xargs -r awk -v table="src/floors.txt" -v widgets="$widgets" '
        BEGIN {
            while ((getline line < table) > 0) {
                sub(/#.*/, "", line)
                n = split(line, f, /[ \t]+/)
                k = 0
                for (i = 1; i <= n; i++) if (f[i] != "") w[++k] = f[i]
                if (k < 2) continue
                floor[w[1]] = w[2] + 0
                for (i = 3; i <= k; i++) also[w[1] "/" w[i]] = 1
            }
            close(table)
            bad = 0
        }
        FNR == 1 {
            split(FILENAME, p, "/")
            own = (p[3] == "") ? "" : p[2] # a file at the top of src/ stands above every floor
            if (own != "" && !(own in floor)) { print FILENAME ": folder \"" own "\" has no floor in " table; bad = 1 }
        }
        {
            code = $0
            sub(/\/\/.*/, "", code)
            if (own != "data" && code ~ /(^|[^A-Za-z0-9_])(sqlite3|libpq|PQ[a-z][A-Za-z]*|PG(conn|result))/) {
                print FILENAME ":" FNR ": the database engine is used outside src/data"; bad = 1
            }
            if (code !~ /^[ \t]*#[ \t]*include/) next
            if (match(code, /<[^>]+>/)) {
                header = substr(code, RSTART + 1, RLENGTH - 2)
                if (floor[own] == 1 && (header ~ /^QtWidgets/ || (header ~ /^Q[A-Za-z]+$/ && system("test -e \"" widgets "/" header "\"") == 0))) {
                    print FILENAME ":" FNR ": " own "/ includes the widget header <" header ">"; bad = 1
                }
                next
            }
            if (!match(code, /"[^"]+"/)) next
            target = substr(code, RSTART + 1, RLENGTH - 2)
            if (index(target, "/") == 0 || own == "") next
            split(target, t, "/")
            to = t[1]
            if (to == own) next
            if (!(to in floor)) { print FILENAME ":" FNR ": includes \"" target "\" of a folder with no floor"; bad = 1 }
            else if (floor[to] > floor[own]) {
                print FILENAME ":" FNR ": includes \"" target "\" a floor up (" own " " floor[own] " < " to " " floor[to] ")"; bad = 1
            } else if (floor[to] == floor[own] && !((own "/" to) in also)) {
                print FILENAME ":" FNR ": includes \"" target "\" beside its own floor (" own ", " to ")"; bad = 1
            }
        }
        END { exit bad }')
}

if [[ ${1:-} == --self-test ]]; then
    widgets=$2
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/src/base" "$tmp/src/data" "$tmp/src/parties" "$tmp/src/documents" "$tmp/src/app" "$tmp/widgets"
    touch "$tmp/widgets/QWidget"
    printf 'base 1\ndata 1 base\ndocuments 3\nparties 3\napp 6\n' >"$tmp/src/floors.txt"
    printf '#include "data/Db.h"\n#include <QString>\n#include <QWidget>\n' >"$tmp/src/base/A.h"
    printf '#include "base/A.h"\n#include <sqlite3.h>\n' >"$tmp/src/data/Db.h"
    printf '// sqlite3 in a comment\n#include "app/Main.h"\n#include "documents/Card.h"\nsqlite3_open(x);\n' \
        >"$tmp/src/parties/P.cpp"
    printf '#include <libpq-fe.h>\nPGresult* r = PQexec(c, q);\n' >"$tmp/src/parties/Q.cpp"
    printf '#include "parties/P.h"\n#include "base/A.h"\n' >"$tmp/src/app/Main.cpp"
    printf '#include "app/Main.h"\n' >"$tmp/src/main.cpp"
    found=$(check "$tmp" "$tmp/widgets" || true)
    expected='src/base/A.h:1: includes "data/Db.h" beside its own floor (base, data)
src/base/A.h:3: base/ includes the widget header <QWidget>
src/parties/P.cpp:2: includes "app/Main.h" a floor up (parties 3 < app 6)
src/parties/P.cpp:3: includes "documents/Card.h" beside its own floor (parties, documents)
src/parties/P.cpp:4: the database engine is used outside src/data
src/parties/Q.cpp:1: the database engine is used outside src/data
src/parties/Q.cpp:2: the database engine is used outside src/data'
    if [[ $found != "$expected" ]]; then
        printf 'the check found:\n%s\n\nit should find:\n%s\n' "$found" "$expected"
        exit 1
    fi
    if check "$tmp" "$tmp/widgets" >/dev/null; then
        echo "the check passed a tree with faults"
        exit 1
    fi
    echo "the check finds each fault of the sample tree"
    exit 0
fi

check "$1" "$2"
echo "every include of src/ stays on its floor"
