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

scripts/with-postgres ctest --test-dir "$build" --output-on-failure --timeout 900 -j2 "$@"
