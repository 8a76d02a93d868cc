#!/usr/bin/env bash
# Builds Orvanta and runs every test: once plainly, then again under
# AddressSanitizer + UndefinedBehaviorSanitizer. Set ORVANTA_SKIP_SANITIZE=1 to
# run the plain pass only.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
run_pass() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

run_pass build
if [ "${ORVANTA_SKIP_SANITIZE:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_pass build-asan -DORVANTA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
