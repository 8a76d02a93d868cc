#!/usr/bin/env bash
# Builds Orvanta and runs every test: once plainly, then again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded code under
# ThreadSanitizer, and the parsers under libFuzzer. Set ORVANTA_SKIP_SANITIZE=1 to
# run the plain pass only, or ORVANTA_STAGES to some of "plain asan tsan fuzz".
# Each stage prints what it cost, and a summary closes the run. A build that fails ends
# the run; failed tests do not keep the later trees from being judged, and the run
# fails at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
# Tests run more at once than there are processors: window and browser suites spend
# much of their time waiting on the X server, Chromium or the service (on two
# processors four at once take a fifth less time than two). Bounded, for memory.
test_jobs=$((jobs * 2 < jobs + 4 ? jobs * 2 : jobs + 4))
stages=${ORVANTA_STAGES:-plain asan tsan fuzz}
[ "${ORVANTA_SKIP_SANITIZE:-0}" = "1" ] && stages=plain
summary=()
failed=()
second=()
stage_start=$SECONDS
# stamp <stage name>: records the time since the previous stamp under that name.
stamp() {
  local spent=$((SECONDS - stage_start))
  summary+=("$(printf '%-28s %4dm%02ds' "$1" $((spent / 60)) $((spent % 60)))")
  echo "== $(date -u +%H:%M:%S) $1 took $((spent / 60))m$((spent % 60))s"
  stage_start=$SECONDS
}
report() {
  echo "== Stages (${jobs} processors):"
  printf '   %s\n' "${summary[@]}"
  echo "   total $((SECONDS / 60))m$((SECONDS % 60))s"
  [ ${#second[@]} -eq 0 ] || printf '== PASSED ONLY ON A SECOND RUN, ALONE: %s\n' "${second[@]}"
  [ ${#failed[@]} -eq 0 ] || echo "== FAILED: ${failed[*]}"
}
trap report EXIT
want() { [[ " $stages " == *" $1 "* ]]; }

# run_pass <name> <build dir> <targets (space separated) or "all"> [cmake options...]
# Configures and builds the tree, then runs its tests once (filter/exclude: ctest's -R/-E).
run_pass() {
  local name=$1 dir=$2 targets=$3; shift 3
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$jobs" --target $targets
  stamp "$name build"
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
  stamp "$name tests"
}

# Line tables only (-g1) in every tree: the sanitizers' reports keep their file and line.
if want plain; then
  run_pass plain build all -DORVANTA_DEBUG_INFO=-g1
fi
if want asan; then
  # Benches and the browser runs' helpers are left out of the sanitizer trees: nothing
  # runs them there. The browser runs drive the service through Chromium; under the
  # sanitizers they cost minutes and add little: the web tests already run the same
  # handlers over loopback.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" \
    run_pass asan build-asan all -DORVANTA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DORVANTA_BENCH=OFF -DORVANTA_BROWSER_TESTS=OFF -DORVANTA_DEBUG_INFO=-g1
fi
if want tsan; then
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
    # the engine link's client threads with the engine's main thread and its senders.
    '(EngineFixture|EngineProxy)\.'
  )
  tsan_filter="^($(IFS='|'; echo "${tsan_groups[*]}"))"
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter="$tsan_filter" \
    run_pass tsan build-tsan \
    "core_tests cocoa_tests platform_tests render_tests install_tests sync_tests shell_tests desktop_tests web_tests" \
    -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DORVANTA_BENCH=OFF -DORVANTA_BROWSER_TESTS=OFF -DORVANTA_DEBUG_INFO=-g1
fi
if want fuzz; then
  # The web server's parsers and request reader under libFuzzer, a bounded time each.
  tools/fuzz.sh "${ORVANTA_FUZZ_SECONDS:-40}" || failed+=(fuzz)
  stamp "fuzz build and runs"
fi
[ ${#failed[@]} -eq 0 ]
