#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests and the benchmark. Sourced (test.sh): start_test_cluster sets
# VELMORA_PG_* for the tests, stop_test_cluster ends it and removes its folder. Run as a command (the benchmark):
# "start" prints the variables and the cluster's folder as NAME=value lines, "stop FOLDER" ends that cluster.
# The server refuses to run as root, so root runs it as an unprivileged system user of its own; anyone else runs it
# as themselves. It listens on its own socket folder and on a free loopback port, with TLS on a certificate of its own
# for "localhost" (VELMORA_PG_CERT names it). Its superuser logs in unasked; every other role gives its password.
test_cluster_user=velmora-test

test_cluster_binaries() {
    { ls -d /usr/lib/postgresql/*/bin 2>/dev/null || true; } | sort -V | tail -n 1
}

as_cluster_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$test_cluster_user" -- "$@"
    else
        "$@"
    fi
}

start_test_cluster() {
    local bin
    bin=$(test_cluster_binaries)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
        echo "PostgreSQL is not installed" >&2
        return 1
    fi
    test_cluster_dir=$(mktemp -d /tmp/velmora-pg.XXXXXX)
    mkdir "$test_cluster_dir/data" "$test_cluster_dir/socket"
    if [ "$(id -u)" -eq 0 ]; then
        id -u "$test_cluster_user" >/dev/null 2>&1 ||
            useradd --system --no-create-home --shell /usr/sbin/nologin "$test_cluster_user"
        chown -R "$test_cluster_user" "$test_cluster_dir"
    fi
    chmod 755 "$test_cluster_dir" "$test_cluster_dir/socket"
    local port
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    as_cluster_user "$bin/initdb" -D "$test_cluster_dir/data" -U velmora -A trust \
        -E UTF8 --locale=C.UTF-8 --no-sync >"$test_cluster_dir/initdb.log" 2>&1 || {
        cat "$test_cluster_dir/initdb.log" >&2
        return 1
    }
    printf '%s\n' 'local all velmora trust' 'host all velmora 127.0.0.1/32 trust' \
        'local all all scram-sha-256' 'host all all 127.0.0.1/32 scram-sha-256' >"$test_cluster_dir/data/pg_hba.conf"
    as_cluster_user openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
        -subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout "$test_cluster_dir/server.key" \
        -out "$test_cluster_dir/server.crt" >"$test_cluster_dir/openssl.log" 2>&1 || {
        cat "$test_cluster_dir/openssl.log" >&2
        return 1
    }
    as_cluster_user chmod 600 "$test_cluster_dir/server.key"
    # Durability is not what the tests measure: without fsync a fresh database per test costs little.
    as_cluster_user "$bin/pg_ctl" -D "$test_cluster_dir/data" -l "$test_cluster_dir/server.log" \
        -w -t 60 -o "-k $test_cluster_dir/socket -p $port -c listen_addresses=127.0.0.1 -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 -c ssl=on \
        -c ssl_cert_file=$test_cluster_dir/server.crt -c ssl_key_file=$test_cluster_dir/server.key" start >/dev/null || {
        cat "$test_cluster_dir/server.log" >&2
        return 1
    }
    test_cluster_bin=$bin
    export VELMORA_PG_HOST=$test_cluster_dir/socket VELMORA_PG_PORT=$port VELMORA_PG_USER=velmora \
        VELMORA_PG_CERT=$test_cluster_dir/server.crt
}

stop_test_cluster() {
    [ -n "${test_cluster_dir:-}" ] || return 0
    as_cluster_user "$test_cluster_bin/pg_ctl" -D "$test_cluster_dir/data" -m immediate -w \
        stop >/dev/null 2>&1 || true
    rm -rf "$test_cluster_dir"
    test_cluster_dir=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
    start)
        start_test_cluster
        echo "VELMORA_PG_HOST=$VELMORA_PG_HOST"
        echo "VELMORA_PG_PORT=$VELMORA_PG_PORT"
        echo "VELMORA_PG_USER=$VELMORA_PG_USER"
        echo "VELMORA_PG_CERT=$VELMORA_PG_CERT"
        echo "VELMORA_PG_DIR=$test_cluster_dir"
        ;;
    stop)
        # Only a folder this script made, and one that holds a cluster, is removed.
        case "${2:-}" in
        /tmp/velmora-pg.*) [ -f "$2/data/PG_VERSION" ] || exit 1 ;;
        *) echo "not a test cluster: ${2:-}" >&2; exit 1 ;;
        esac
        test_cluster_dir=$2
        test_cluster_bin=$(test_cluster_binaries)
        stop_test_cluster
        ;;
    *)
        echo "usage: $0 start | stop FOLDER" >&2
        exit 2
        ;;
    esac
fi
