#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the store-level tests on SQLite
# and again on a throwaway PostgreSQL 15 server started here on loopback and stopped
# afterwards, whatever happens.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${VEDRINA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

pgbin=/usr/lib/postgresql/15/bin
pgdir=$(mktemp -d /tmp/vedrina-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  # PostgreSQL refuses to run as root: the cluster belongs to the postgres system user.
  chown postgres: "$pgdir"
  as_pg=(runuser -u postgres --)
fi
stop_server() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_server EXIT

port=$((20000 + RANDOM % 20000))
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$pgdir/initdb.log" 2>&1 \
  || { cat "$pgdir/initdb.log"; exit 1; }
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-k $pgdir -p $port -h 127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null \
  || { cat "$pgdir/server.log"; exit 1; }
echo "PostgreSQL test server on 127.0.0.1:$port"

export VEDRINA_TEST_PG="postgresql://postgres@127.0.0.1:$port/postgres"
ctest --test-dir "$build" --output-on-failure --timeout 900 -j2 "$@"
