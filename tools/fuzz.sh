#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan + UBSan) and runs each for a bounded
# time: tools/fuzz.sh [seconds per harness, default 60]. Fails on any crash or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzzers=(web_parse_fuzz web_connection_fuzz rtf_read_fuzz)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVANTA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DORVANTA_DEBUG_INFO=-g1 >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${fuzzers[@]}"
for f in "${fuzzers[@]}"; do
  corpus="build-fuzz/corpus/$f"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${f%_fuzz}"
  echo "Fuzzing $f for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/$f" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    "$corpus" "$seeds" >"build-fuzz/$f.log" 2>&1; then
    tail -n 60 "build-fuzz/$f.log"
    exit 1
  fi
  tail -n 1 "build-fuzz/$f.log"
done
