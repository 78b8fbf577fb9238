#!/usr/bin/env bash
# Configures and builds a tree. Usage: build.sh [--quiet] [build-dir] [extra cmake args...]
#   --quiet  prints only what goes wrong (compiler messages), no progress
#   BUILD_TARGETS="a b"  builds only those targets (default: all)
#   JOBS=n               compiles n at once (default: every core)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quiet=()
if [ "${1:-}" = "--quiet" ]; then quiet=(-- --quiet); shift; fi
dir=${1:-build}; shift || true
cmake -S "$top" -B "$top/$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$top/$dir" -j"${JOBS:-$(nproc)}" "${targets[@]}" "${quiet[@]}"
