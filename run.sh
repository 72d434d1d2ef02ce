#!/usr/bin/env bash
# Builds Vedrina (Release) and starts it on the embedded default database, which is
# created on the first start. Extra arguments go to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${VEDRINA_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vedrina
exec "$build/vedrina" "$@"
