#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, sourced by test.sh: start_test_cluster sets VELMORA_PG_* for the
# tests, stop_test_cluster ends it and removes its folder. The server refuses to run as root, so it runs as an
# unprivileged system user of its own; it listens on its own socket folder and on a free loopback port.
test_cluster_user=velmora-test

start_test_cluster() {
    local bin
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bin" ]; then
        echo "PostgreSQL is not installed" >&2
        return 1
    fi
    id -u "$test_cluster_user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin "$test_cluster_user"
    test_cluster_dir=$(mktemp -d /tmp/velmora-pg.XXXXXX)
    mkdir "$test_cluster_dir/data" "$test_cluster_dir/socket"
    chown -R "$test_cluster_user" "$test_cluster_dir"
    chmod 755 "$test_cluster_dir" "$test_cluster_dir/socket"
    local port
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    runuser -u "$test_cluster_user" -- "$bin/initdb" -D "$test_cluster_dir/data" -U velmora -A trust \
        -E UTF8 --locale=C.UTF-8 --no-sync >"$test_cluster_dir/initdb.log" 2>&1 || {
        cat "$test_cluster_dir/initdb.log" >&2
        return 1
    }
    # Durability is not what the tests measure: without fsync a fresh database per test costs little.
    runuser -u "$test_cluster_user" -- "$bin/pg_ctl" -D "$test_cluster_dir/data" -l "$test_cluster_dir/server.log" \
        -w -t 60 -o "-k $test_cluster_dir/socket -p $port -c listen_addresses=127.0.0.1 -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" start >/dev/null || {
        cat "$test_cluster_dir/server.log" >&2
        return 1
    }
    test_cluster_bin=$bin
    export VELMORA_PG_HOST=$test_cluster_dir/socket VELMORA_PG_PORT=$port VELMORA_PG_USER=velmora
}

stop_test_cluster() {
    [ -n "${test_cluster_dir:-}" ] || return 0
    runuser -u "$test_cluster_user" -- "$test_cluster_bin/pg_ctl" -D "$test_cluster_dir/data" -m immediate -w \
        stop >/dev/null 2>&1 || true
    rm -rf "$test_cluster_dir"
    test_cluster_dir=
}
