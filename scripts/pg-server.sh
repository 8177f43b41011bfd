#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a cluster of its own in DIR, reached only through a Unix socket in
# DIR (no TCP), without fsync, since it is thrown away. The server refuses to run as root, so as root the cluster
# belongs to an unprivileged system user made for it.
#   pg-server.sh start DIR   makes the cluster, starts it and waits until it answers; prints nothing on success
#   pg-server.sh stop DIR    stops it and removes DIR
# Clients connect to the socket folder DIR as the user "kamora", without a password: only who can reach DIR can. Roles
# made members of "kamora_password" are asked for theirs.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}
(($# == 2)) || usage
action=$1
dir=$2
[[ $dir == /* ]] || dir="$PWD/$dir"

# The server's programs: Debian keeps them out of PATH, in a folder per major version.
bindir=
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [[ -x $candidate/pg_ctl ]] && bindir=$candidate && break
done
if [[ -z $bindir ]] && command -v pg_ctl >/dev/null; then bindir=$(dirname "$(command -v pg_ctl)"); fi
[[ -n $bindir ]] || {
    echo "pg-server.sh: PostgreSQL is not installed (scripts/deps.sh installs it)" >&2
    exit 1
}

owner=$(id -un)
as_owner() { "$@"; }
if (($(id -u) == 0)); then
    owner=kamora-test
    if ! id -u "$owner" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner"
    fi
    as_owner() { runuser -u "$owner" -- "$@"; }
fi

stop() {
    if [[ -f $dir/data/postmaster.pid ]]; then
        # Immediate: nothing in it is kept, so nothing needs writing out first.
        as_owner "$bindir/pg_ctl" stop -D "$(readlink -f "$dir")/data" -m immediate -s -w >/dev/null 2>&1 || true
    fi
    if [[ -L $dir ]]; then rm -rf "$(readlink -f "$dir")"; fi
    rm -rf "$dir"
}

case $action in
start)
    stop # a server left by a run that was cut short
    mkdir -p "$(dirname "$dir")"
    # The server's user must reach its folder: where a folder above DIR is closed to it (a build under /root), the
    # cluster lives in a folder of its own under /tmp and DIR points there.
    if (($(id -u) == 0)) && ! as_owner test -x "$(dirname "$dir")"; then
        ln -s "$(mktemp -d /tmp/kamora-pg.XXXXXX)" "$dir"
    else
        mkdir -p "$dir"
    fi
    real=$(readlink -f "$dir")
    chown "$owner" "$real"
    chmod 700 "$real"
    if ! as_owner "$bindir/initdb" -D "$real/data" -U kamora --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
    fi
    # Members of kamora_password must give a password, so that the tests see the server ask for one; every other user
    # is trusted. The first line that fits decides.
    hba=$(cat "$dir/data/pg_hba.conf")
    printf '%s\n%s\n' "local all +kamora_password scram-sha-256" "$hba" >"$dir/data/pg_hba.conf"
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$real'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 100
CONF
    if ! as_owner "$bindir/pg_ctl" start -D "$real/data" -l "$real/server.log" -s -w -t 30 >/dev/null 2>&1; then
        cat "$dir/server.log" >&2 2>/dev/null || true
        exit 1
    fi
    for _ in $(seq 1 100); do
        if "$bindir/pg_isready" -q -h "$dir" -U kamora -d postgres; then
            "$bindir/psql" -q -h "$dir" -U kamora -d postgres -c "CREATE ROLE kamora_password NOLOGIN" >/dev/null
            exit 0
        fi
        sleep 0.1
    done
    echo "pg-server.sh: the server in $dir does not answer" >&2
    cat "$dir/server.log" >&2 2>/dev/null || true
    exit 1
    ;;
stop)
    stop
    ;;
*)
    usage
    ;;
esac
