# Throw-away database servers for the live tests, sourced by scripts/test.
# Each server lives in a temporary folder, listens on loopback only, on a free port, and is
# stopped by kalmora_stop_servers (scripts/test traps it on exit, failure included).
# Connection settings reach the tests through KALMORA_PG_* and KALMORA_MY_* variables.

kalmora_free_port() {
    python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

kalmora_run_as() { # user, command...
    local user=$1
    shift
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

# The servers' folder: the caller's when set before sourcing (only what the servers put in it is
# removed on stop), else a temporary one made on first start and removed whole on stop.
KALMORA_SERVERS_DIR=${KALMORA_SERVERS_DIR:-}
KALMORA_SERVERS_MADE=""

kalmora_servers_dir() {
    if [[ -z $KALMORA_SERVERS_DIR ]]; then
        KALMORA_SERVERS_DIR=$(mktemp -d /tmp/kalmora-servers.XXXXXX) || return 1
        chmod 755 "$KALMORA_SERVERS_DIR"
        KALMORA_SERVERS_MADE=1
    fi
    mkdir -p "$KALMORA_SERVERS_DIR"
}

# X server for the display pass.
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

# Print server for the print tests, when that part of the tree is there.
if [[ -f "$(dirname "${BASH_SOURCE[0]}")/cups.sh" ]]; then
    source "$(dirname "${BASH_SOURCE[0]}")/cups.sh"
fi

kalmora_start_postgres() {
    local bindir
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [[ -z $bindir || ! -x $bindir/initdb ]]; then
        echo "servers: PostgreSQL is not installed" >&2
        return 1
    fi
    kalmora_servers_dir || return 1
    local dir=$KALMORA_SERVERS_DIR/pg owner
    owner=$(id -un)
    [[ $(id -u) -eq 0 ]] && owner=postgres
    mkdir -p "$dir"
    chown "$owner" "$dir" 2>/dev/null || true
    local password
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" >"$dir/pwfile"
    chown "$owner" "$dir/pwfile" 2>/dev/null || true
    kalmora_run_as "$owner" "$bindir/initdb" -D "$dir/data" -U kalmora --pwfile="$dir/pwfile" \
        --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        return 1
    }
    rm -f "$dir/pwfile"
    local port
    port=$(kalmora_free_port)
    kalmora_run_as "$owner" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null || {
        cat "$dir/server.log" >&2
        return 1
    }
    export KALMORA_PG_HOST=127.0.0.1 KALMORA_PG_PORT=$port KALMORA_PG_USER=kalmora \
        KALMORA_PG_PASSWORD=$password KALMORA_PG_DATABASE=postgres
    KALMORA_PG_BIN=$bindir
    KALMORA_PG_OWNER=$owner
    echo "servers: PostgreSQL on 127.0.0.1:$port"
}

kalmora_start_mariadb() {
    if ! command -v mariadb-install-db >/dev/null; then
        echo "servers: MariaDB is not installed" >&2
        return 1
    fi
    kalmora_servers_dir || return 1
    local dir=$KALMORA_SERVERS_DIR/my owner
    owner=$(id -un)
    [[ $(id -u) -eq 0 ]] && owner=mysql
    mkdir -p "$dir"
    chown "$owner" "$dir" 2>/dev/null || true
    kalmora_run_as "$owner" mariadb-install-db --no-defaults --datadir="$dir/data" --user="$owner" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
    local port
    port=$(kalmora_free_port)
    local server
    server=$(command -v mariadbd || echo /usr/sbin/mariadbd)
    kalmora_run_as "$owner" "$server" --no-defaults --datadir="$dir/data" --socket="$dir/sock" \
        --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/pid" --log-error="$dir/error.log" \
        --innodb-flush-log-at-trx-commit=0 --skip-log-bin --max-connections=200 >"$dir/stdout.log" 2>&1 &
    local i
    for i in $(seq 1 120); do
        mariadb-admin --no-defaults --socket="$dir/sock" -uroot ping >/dev/null 2>&1 && break
        sleep 0.5
    done
    local password
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    mariadb --no-defaults --socket="$dir/sock" -uroot <<SQL || { cat "$dir/error.log" >&2; return 1; }
CREATE USER 'kalmora'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'kalmora'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'kalmora'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'kalmora'@'localhost' WITH GRANT OPTION;
CREATE DATABASE kalmora_test CHARACTER SET utf8mb4;
SQL
    export KALMORA_MY_HOST=127.0.0.1 KALMORA_MY_PORT=$port KALMORA_MY_USER=kalmora \
        KALMORA_MY_PASSWORD=$password KALMORA_MY_DATABASE=kalmora_test
    KALMORA_MY_SOCKET=$dir/sock
    echo "servers: MariaDB on 127.0.0.1:$port"
}

kalmora_start_servers() {
    kalmora_servers_dir || return 1
    kalmora_start_postgres || echo "servers: PostgreSQL tests will not find a server" >&2
    kalmora_start_mariadb || echo "servers: MariaDB tests will not find a server" >&2
    if declare -F kalmora_start_cups >/dev/null; then
        kalmora_start_cups || echo "servers: print tests will not find a CUPS server" >&2
    fi
}

kalmora_stop_servers() {
    [[ -n $KALMORA_SERVERS_DIR && -d $KALMORA_SERVERS_DIR ]] || return 0
    if declare -F kalmora_stop_cups >/dev/null; then
        kalmora_stop_cups || true
    fi
    if [[ -n ${KALMORA_PG_BIN:-} && -d $KALMORA_SERVERS_DIR/pg/data ]]; then
        kalmora_run_as "$KALMORA_PG_OWNER" "$KALMORA_PG_BIN/pg_ctl" -D "$KALMORA_SERVERS_DIR/pg/data" \
            -m immediate -w stop >/dev/null 2>&1 || true
    fi
    if [[ -n ${KALMORA_MY_SOCKET:-} ]]; then
        mariadb-admin --no-defaults --socket="$KALMORA_MY_SOCKET" -uroot shutdown >/dev/null 2>&1 || true
        local pidfile=$KALMORA_SERVERS_DIR/my/pid
        [[ -f $pidfile ]] && kill "$(cat "$pidfile")" 2>/dev/null || true
    fi
    if [[ -n $KALMORA_SERVERS_MADE ]]; then
        rm -rf "$KALMORA_SERVERS_DIR"
        KALMORA_SERVERS_DIR=""
        KALMORA_SERVERS_MADE=""
    else
        rm -rf "$KALMORA_SERVERS_DIR/pg" "$KALMORA_SERVERS_DIR/my"
    fi
}
