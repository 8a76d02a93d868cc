#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan + UBSan) and runs each for a bounded
# time: tools/fuzz.sh [seconds per harness, default 60]. Fails on any crash or leak.
# "tools/fuzz.sh --targets" names the harnesses and "--configure" only configures their
# tree (tools/test.sh estimates the stage's cost between the two).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzzers=(web_parse_fuzz web_connection_fuzz rtf_read_fuzz)
if [ "$seconds" = --targets ]; then
  echo "${fuzzers[*]}"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVANTA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DORVANTA_DEBUG_INFO=-g1 >/dev/null
[ "$seconds" != --configure ] || exit 0
cmake --build build-fuzz -j "$(nproc)" --target "${fuzzers[@]}"
# The harnesses run side by side, each for the whole time: one is single-threaded.
pids=()
for f in "${fuzzers[@]}"; do
  corpus="build-fuzz/corpus/$f"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${f%_fuzz}"
  echo "Fuzzing $f for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/$f" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    "$corpus" "$seeds" >"build-fuzz/$f.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!fuzzers[@]}"; do
  f=${fuzzers[$i]}
  if wait "${pids[$i]}"; then
    echo "$f: $(tail -n 1 "build-fuzz/$f.log")"
  else
    echo "$f found a fault:"
    tail -n 60 "build-fuzz/$f.log"
    failed=1
  fi
done
exit $failed
