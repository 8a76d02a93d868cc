#!/usr/bin/env bash
# Checks the test command's time budget (tools/stage_budget.sh, tools/test.sh) with
# made-up measurements. The whole-run cases run tools/test.sh itself with cmake, ninja
# and ctest replaced by stand-ins that only note how they were called, so no tree is
# built. Registered with ctest as test_budget.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. tools/stage_budget.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# The rule: spent plus estimate within the budget starts the stage.
while read -r spent estimate budget expected; do
  actual=$(budget_fits asan "$spent" "$estimate" "$budget") && actual=runs
  check "budget_fits $spent $estimate $budget" "$expected" "$actual"
done <<'EOF'
3600 1200 80 runs
3600 1201 80 LEFT OUT FOR TIME: asan, estimated 21 min
0 59940 80 LEFT OUT FOR TIME: asan, estimated 999 min
5000 0 80 LEFT OUT FOR TIME: asan, estimated 0 min
EOF

# Build estimates: the plain times of the pending objects scaled by what the sample
# took in the stage's tree against the plain tree. Cold: the sample took twice its
# plain time; warm: the cache answered the sample at a twentieth.
printf '%s\n' "a.o 10" "b.o 20" "c.o 30" "d.o 40" "prog 8" >"$work/plain"
printf '%s\n' "a.o" >"$work/sample"
printf '%s\n' "C b.o" "C c.o" "C d.o" "L prog" >"$work/pending"
while read -r aSeconds jobs linkFactor expected what; do
  echo "a.o $aSeconds" >"$work/stage"
  check "$what build estimate" "$expected" \
    "$(budget_build_seconds "$work/plain" "$work/stage" "$work/sample" "$jobs" "$linkFactor" "$work/pending")"
done <<'EOF'
20 2 2 98 cold
0.5 2 2 10 warm
20 4 1 47 cold-on-four
EOF
# An object the plain tree never built counts as the plain mean; without any plain
# times the sample's own mean stands for each compile.
printf '%s\n' "C b.o" "C new.o" >"$work/pending"
echo "a.o 20" >"$work/stage"
check "unknown object" 40 "$(budget_build_seconds "$work/plain" "$work/stage" "$work/sample" 2 2 "$work/pending")"
: >"$work/noplain"
check "no plain times" 20 "$(budget_build_seconds "$work/noplain" "$work/stage" "$work/sample" 2 2 "$work/pending")"

# Test estimates: the stage's share of the plain tests' wall time, times the slowdown.
printf '%s\n' "core.Case 1 2" "core_Case 1 8" "browser_logon 1 30" "window_Desktop 1 60" "---" "browser_logon" >"$work/costs"
check "every test but the browser runs" 70 "$(budget_test_seconds "$work/costs" 50 2 "" '^browser_')"
check "a selection" 30 "$(budget_test_seconds "$work/costs" 50 1 '^(window_Desktop)$')"
check "an escaped dot" 1 "$(budget_test_seconds "$work/costs" 50 1 '^core\.Case' 2>&1)"
check "no plain costs" 0 "$(budget_test_seconds "$work/none" 50 2 "")"

# Whole runs of tools/test.sh over stand-ins, in a folder of its own (test.sh works in
# the folder above its own), so that no tree of this checkout is touched.
mkdir -p "$work/bin" "$work/repo/tools"
cp tools/*.sh "$work/repo/tools/"
for tool in cmake ctest ninja; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
# run_stages <budget> <tsan estimate> <asan estimate>: prints the exit code, then the run's
# output.
run_stages() {
  : >"$work/calls"
  PATH="$work/bin:$PATH" ORVANTA_SKIP_SANITIZE=0 ORVANTA_STAGES="plain tsan asan" ORVANTA_TIME_BUDGET_MIN=$1 \
    ORVANTA_STAGE_ESTIMATE_tsan=$2 ORVANTA_STAGE_ESTIMATE_asan=$3 "$work/repo/tools/test.sh" >"$work/out" 2>&1
  echo $?
}
# A stage made to look slow is left out and named, and the run passes.
check "slow asan: exit" 0 "$(run_stages 80 1 999)"
check "slow asan: last line" "LEFT OUT FOR TIME: asan, estimated 999 min" "$(tail -n 1 "$work/out")"
check "slow asan: asan tree untouched" "" "$(grep build-asan "$work/calls")"
check "slow asan: tsan ran" "ctest --test-dir build-tsan" "$(grep -o 'ctest --test-dir build-tsan' "$work/calls" | head -n 1)"
check "slow asan: plain ran" "cmake --build build -j $(nproc) --target all" "$(grep -x 'cmake --build build .*' "$work/calls")"
# With room, every stage runs.
check "room: exit" 0 "$(run_stages 80 1 1)"
check "room: nothing left out" "" "$(grep '^LEFT OUT' "$work/out")"
check "room: asan built" "cmake --build build-asan -j $(nproc) --target all" "$(grep -x 'cmake --build build-asan .*' "$work/calls")"
# A small budget leaves out each later stage that does not fit, and only those.
check "small budget: exit" 0 "$(run_stages 2 3 1)"
check "small budget: named" "LEFT OUT FOR TIME: tsan, estimated 3 min" "$(grep '^LEFT OUT' "$work/out")"
check "small budget: asan ran" 1 "$(grep -c 'ctest --test-dir build-asan' "$work/calls")"

if [ "$failures" -ne 0 ]; then
  echo "stage budget: $failures checks failed"
  exit 1
fi
echo "stage budget: every check passed"
