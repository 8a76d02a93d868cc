#!/usr/bin/env bash
# Builds Orvanta and runs every test: once plainly, then the parsers under libFuzzer,
# the threaded code under ThreadSanitizer, and everything again under AddressSanitizer
# + UndefinedBehaviorSanitizer. Set ORVANTA_SKIP_SANITIZE=1 to run the plain pass only,
# or ORVANTA_STAGES to some of "plain fuzz tsan asan".
# The plain stage always runs whole. Each later stage first estimates its cost from what
# this run measured on this machine and starts only when the time spent so far plus the
# estimate stays within ORVANTA_TIME_BUDGET_MIN (80 by default; CI stops at 90); a stage
# left out is named at the end and fails nothing. ORVANTA_STAGE_ESTIMATE_<stage> (in
# minutes) replaces a stage's estimate.
# Each stage prints what it cost beside a fixed reference compile timed at its start, and
# a summary closes the run. A build that fails ends the run; failed tests do not keep
# the later trees from being judged, and the run fails at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
. tools/stage_budget.sh

jobs=$(nproc)
# Tests run more at once than there are processors: window and browser suites spend
# much of their time waiting on the X server, Chromium or the service (on two
# processors four at once take a fifth less time than two). Bounded, for memory.
test_jobs=$((jobs * 2 < jobs + 4 ? jobs * 2 : jobs + 4))
budget_min=${ORVANTA_TIME_BUDGET_MIN:-80}
fuzz_seconds=${ORVANTA_FUZZ_SECONDS:-40}
stages=${ORVANTA_STAGES:-plain fuzz tsan asan}
[ "${ORVANTA_SKIP_SANITIZE:-0}" = "1" ] && stages=plain
summary=()
failed=()
second=()
left_out=()
plain_tests_seconds=0
stage_start=$SECONDS
reference=""
# reference_compile <build dir>: times tools/reference_compile.cpp compiled with the
# flags of one fixed object of that tree, without the compiler cache (best of two).
reference_compile() {
  local dir=$1 command best="" i start ms source=$PWD/tools/reference_compile.cpp
  [ -f "$dir/compile_commands.json" ] || { reference="reference compile n/a"; return; }
  command=$(sed -n 's|^ *"command": "\(.*\) -o [^ ]*LBase64\.cpp\.o -c [^ ]*/framework/core/LBase64\.cpp",$|\1|p' \
    "$dir/compile_commands.json" | head -n 1)
  [ -n "$command" ] || { reference="reference compile n/a"; return; }
  for i in 1 2; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    (cd "$dir" && $command -o .reference.o -c "$source") || { reference="reference compile failed"; return; }
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ -z "$best" ] || ((ms < best)); then best=$ms; fi
  done
  rm -f "$dir/.reference.o"
  reference=$(printf 'reference compile %d.%02ds' $((best / 1000)) $((best % 1000 / 10)))
}
# stamp <stage name>: records the time since the previous stamp under that name, beside
# the reference compile timed when that period began.
stamp() {
  local spent=$((SECONDS - stage_start))
  summary+=("$(printf '%-28s %4dm%02ds   (%s)' "$1" $((spent / 60)) $((spent % 60)) "$reference")")
  echo "== $(date -u +%H:%M:%S) $1 took $((spent / 60))m$((spent % 60))s ($reference)"
  stage_start=$SECONDS
}
report() {
  echo "== Stages (${jobs} processors, load $(cut -d' ' -f1-3 /proc/loadavg)):"
  printf '   %s\n' "${summary[@]}"
  echo "   total $((SECONDS / 60))m$((SECONDS % 60))s (budget ${budget_min} min)"
  [ ${#second[@]} -eq 0 ] || printf '== PASSED ONLY ON A SECOND RUN, ALONE: %s\n' "${second[@]}"
  [ ${#left_out[@]} -eq 0 ] || printf '%s\n' "${left_out[@]}"
  [ ${#failed[@]} -eq 0 ] || echo "== FAILED: ${failed[*]}"
}
trap report EXIT
want() { [[ " $stages " == *" $1 "* ]]; }

# stage_fits <stage> <build dir> <targets> <test estimate seconds> <configure command...>
# Configures a later stage's tree and decides whether the stage starts. Its estimate is
# built from a sample of its own objects, compiled now (they are part of its build, so
# nothing is lost when it runs), against the plain tree's times for the same objects.
# An injected estimate decides before anything is configured.
stage_fits() {
  local stage=$1 dir=$2 targets=$3 tests=$4 injected="ORVANTA_STAGE_ESTIMATE_$1"
  shift 4
  local estimate work="$dir/.budget"
  stage_start=$SECONDS
  if [ -n "${!injected:-}" ]; then
    estimate=$((${!injected} * 60))
  else
    "$@"
    reference_compile "$dir"
    if ! want plain && [ ! -f build/.ninja_log ]; then
      return 0  # nothing measured on this machine to judge by
    fi
    mkdir -p "$work"
    # shellcheck disable=SC2086
    budget_pending_edges "$dir" $targets >"$work/before"
    budget_light_objects "$dir" >"$work/light"
    # shellcheck disable=SC2046
    budget_sample $((jobs * 4 > 8 ? jobs * 4 : 8)) \
      $(awk 'FILENAME == ARGV[1] { light[$1] = 1; next } $1 == "C" && ($2 in light) { print $2 }' \
        "$work/light" "$work/before") >"$work/sample"
    if [ -s "$work/sample" ]; then
      # shellcheck disable=SC2046
      ninja -C "$dir" -j "$jobs" $(cat "$work/sample") >/dev/null
    fi
    # shellcheck disable=SC2086
    budget_pending_edges "$dir" $targets >"$work/after"
    budget_durations build >"$work/plain"
    budget_durations "$dir" >"$work/stage"
    local build_seconds
    # Sanitized programs are two to three times the size: their links take longer.
    build_seconds=$(budget_build_seconds "$work/plain" "$work/stage" "$work/sample" "$jobs" 2 "$work/after")
    estimate=$((build_seconds + tests))
    echo "== $stage: $(wc -l <"$work/before") steps to build, estimated ${build_seconds}s to build" \
      "and ${tests}s to test; $((SECONDS / 60)) of ${budget_min} min spent"
  fi
  local line
  if line=$(budget_fits "$stage" "$SECONDS" "$estimate" "$budget_min"); then
    if [ -n "${!injected:-}" ]; then
      "$@"
      reference_compile "$dir"
    fi
    return 0
  fi
  echo "== $line"
  left_out+=("$line")
  return 1
}

# run_pass <name> <build dir> <targets (space separated) or "all"> [cmake options...]
# Configures and builds the tree, then runs its tests once (filter/exclude: ctest's -R/-E).
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
run_pass() {
  local name=$1 dir=$2 targets=$3
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$jobs" --target $targets
  stamp "$name build"
  reference_compile "$dir"
  local start=$SECONDS
  if ! ctest --test-dir "$dir" -j "$test_jobs" --output-on-failure --timeout 300 ${filter:+-R "$filter"} ${exclude:+-E "$exclude"}; then
    # A test that failed beside the others runs again alone, once: one that passes then
    # is named at the end of the run (it is load-sensitive and wants mending), and one
    # that fails again fails the stage.
    local list="$dir/Testing/Temporary/LastTestsFailed.log" names
    names=$(cut -d: -f2 "$list" 2>/dev/null | tr '\n' ' ')
    echo "== $name: failed beside the others: $names"
    if ctest --test-dir "$dir" -j 1 --output-on-failure --timeout 300 --rerun-failed; then
      second+=("$name: $names")
    else
      failed+=("$name ($(cut -d: -f2 "$list" 2>/dev/null | tr '\n' ' '))")
    fi
  fi
  [ "$name" != plain ] || plain_tests_seconds=$((SECONDS - start))
  stamp "$name tests"
}
# test_estimate <stage> <default slowdown> <select> [drop]: the stage's tests from the
# plain run's times of the same tests. The slowdown (ORVANTA_TEST_SLOWDOWN_<stage>)
# was measured here: each stage's test wall time against this estimate at slowdown 1,
# in runs on 2 and 8 processors, cold and warm (asan 2.3-2.4, tsan 4.7; the plain
# tests' wall time is shared by their summed times, which the long browser runs swell).
test_estimate() {
  local slowdown="ORVANTA_TEST_SLOWDOWN_$1"
  budget_test_seconds build/Testing/Temporary/CTestCostData.txt "$plain_tests_seconds" \
    "${!slowdown:-$2}" "$3" "${4:-}"
}

# Line tables only (-g1) in every tree: the sanitizers' reports keep their file and line.
sanitizer_options=(-DCMAKE_BUILD_TYPE=Debug -DORVANTA_BENCH=OFF -DORVANTA_BROWSER_TESTS=OFF -DORVANTA_DEBUG_INFO=-g1)
# ThreadSanitizer: one tree holding only the test programs (and what they start) of the
# threaded code, and one ctest run over these groups:
tsan_groups=(
  # the thread, lock and main-loop code;
  '(LThread|LDetachedThread|LSignalObject|LMainLoop|LTimerMap|LTaskMonitor|LSubProgress|LShellRunCommand|LFileLock)'
  # commands and messages that worker threads post to real windows (under Xvfb);
  'window_CommandDelivery$'
  # pages drawn on several threads at once (the font libraries' own suppressions are
  # compiled into the platform and render test programs);
  'ThreadedRender'
  # the notice poller, the item sync thread and the device-sync engine (its long poll,
  # account check and full pass) with their owners' threads;
  'PushClient'
  '(SyncThread|InventoryPull\.TwoPulls|SyncRules|SyncCommand|DeviceSync\.)'
  # the single-instance listener's connection threads, in process and in the built
  # program with its main window (a stalled peer, a second start, the quit);
  '(SingleInstance|LaunchHandoff|AppleEvents)'
  'window_(Desktop(Program)?|DeviceSync|InventoryLink|PushNotice)$'
  # the engine link's client threads with the engine's main thread and its senders;
  '(EngineFixture|EngineProxy)\.'
  # the web server's connection threads, which accept from the listener's socket themselves.
  'WebServerTest\.'
)
tsan_filter="^($(IFS='|'; echo "${tsan_groups[*]}"))"
# tsan_tests <build dir>: the names of the tests the groups select there, sorted.
tsan_tests() {
  ctest --test-dir "$1" -N -R "$tsan_filter" | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
tsan_targets="core_tests cocoa_tests platform_tests render_tests install_tests sync_tests shell_tests desktop_tests web_tests"

if want plain; then
  configure build -DORVANTA_DEBUG_INFO=-g1
  reference_compile build
  run_pass plain build all
fi
# The later stages in the order of what they catch per minute. The fuzzers (three
# minutes) are the only runs that feed the web server's parsers bytes no test wrote.
# ThreadSanitizer (a fifth of asan's cost: only the threaded programs build and only
# their groups run) finds races that otherwise show as tests failing now and then.
# AddressSanitizer and UBSan run every test again and cost the most: a fault they find
# often shows in the plain run or under the fuzzers' own AddressSanitizer too.
if want fuzz; then
  # The web server's parsers and request reader under libFuzzer, a bounded time each.
  # The three harnesses run side by side: their runs cost the seconds once.
  if stage_fits fuzz build-fuzz "$(tools/fuzz.sh --targets)" $((fuzz_seconds + 15)) tools/fuzz.sh --configure; then
    tools/fuzz.sh "$fuzz_seconds" || failed+=(fuzz)
    stamp "fuzz build and runs"
  fi
fi
if want tsan && stage_fits tsan build-tsan "$tsan_targets" "$(test_estimate tsan 4.7 "$tsan_filter")" \
  configure build-tsan -DORVANTA_TSAN=ON "${sanitizer_options[@]}"; then
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter="$tsan_filter" \
    run_pass tsan build-tsan "$tsan_targets"
  # Its programs hold only the files of these groups' tests (tests/CMakeLists.txt): a test
  # of the groups that the plain tree has and this tree lacks lies in a file left out.
  if want plain; then
    tsan_lacks=$(comm -23 <(tsan_tests build) <(tsan_tests build-tsan) | tr '\n' ' ')
    if [ -n "$tsan_lacks" ]; then
      echo "== tsan: its groups' tests missing from its programs: $tsan_lacks"
      failed+=("tsan (missing from its programs: $tsan_lacks)")
    fi
  fi
fi
# Benches and the browser runs' helpers are left out of the sanitizer trees: nothing
# runs them there. The browser runs drive the service through Chromium; under the
# sanitizers they cost minutes and add little: the web tests already run the same
# handlers over loopback.
if want asan && stage_fits asan build-asan all "$(test_estimate asan 2.4 "" '^browser_')" \
  configure build-asan -DORVANTA_SANITIZE=ON "${sanitizer_options[@]}"; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" \
    run_pass asan build-asan all
fi
[ ${#failed[@]} -eq 0 ]
