#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   test.sh             the normal build in build/, end-to-end runs (label "e2e") included
#   test.sh --sanitize  the same suite under AddressSanitizer and UBSan in build-asan/
#   test.sh --tsan      the threaded tests (label "tsan") under ThreadSanitizer in build-tsan/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
# Outside a desktop session every Qt program would warn about the missing runtime folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-test-runtime-XXXXXX")
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
only=()
# Per test; ThreadSanitizer makes the threaded tests several times slower, and a busy
# machine slows them again: a check of many pairs has taken over 160 s there.
timeout=300
if [ "${1:-}" = "--sanitize" ]; then
  BUILD_TYPE=Debug bash "$top/scripts/build.sh" build-asan -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHMARKS=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd "$top/build-asan"
elif [ "${1:-}" = "--tsan" ]; then
  BUILD_TYPE=RelWithDebInfo BUILD_TARGETS=tsan_tests bash "$top/scripts/build.sh" build-tsan -DQUORVEL_TSAN=ON -DQUORVEL_BENCHMARKS=OFF
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  cd "$top/build-tsan"
  only=(-L tsan)
  timeout=900
else
  bash "$top/scripts/build.sh" build
  cd "$top/build"
fi
ctest --output-on-failure -j"$(nproc)" --timeout "$timeout" "${only[@]}"
