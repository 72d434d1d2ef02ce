#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the store-level tests on SQLite
# and again on a throwaway PostgreSQL 15 server started here on loopback and stopped
# afterwards, whatever happens.
#
# ./test.sh --asan [CTEST ARGS]: the same, built in build-asan/ with the address and
# undefined-behaviour sanitizers; any finding fails its test. Leaks inside the system's
# own libraries (Qt, fontconfig, …) are suppressed by tests/sanitizers/lsan.supp; ours
# are not.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${VEDRINA_BUILD_DIR:-build}
configure=(-DCMAKE_BUILD_TYPE=Release -DVEDRINA_SANITIZE=OFF)
if [ "${1:-}" = --asan ]; then
  shift
  build=${VEDRINA_BUILD_DIR:-build-asan}
  configure=(-DCMAKE_BUILD_TYPE=Release -DVEDRINA_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp
fi
cmake -S . -B "$build" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$build"

scripts/with-postgres ctest --test-dir "$build" --output-on-failure --timeout 900 -j2 "$@"
