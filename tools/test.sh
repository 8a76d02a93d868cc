#!/usr/bin/env bash
# Builds Orvanta and runs every test: once plainly, then again under
# AddressSanitizer + UndefinedBehaviorSanitizer. Set ORVANTA_SKIP_SANITIZE=1 to
# run the plain pass only.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
# run_pass <build dir> <build target or "all"> [cmake options...]
run_pass() {
  local dir=$1 target=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 ${filter:+-R "$filter"} ${exclude:+-E "$exclude"}
}

run_pass build all
if [ "${ORVANTA_SKIP_SANITIZE:-0}" != "1" ]; then
  # The browser runs drive the service through Chromium; under the sanitizers they cost
  # minutes and add little: the web tests already run the same handlers over loopback.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" exclude='^browser_' \
    run_pass build-asan all -DORVANTA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  # The thread, lock and main-loop code again under ThreadSanitizer.
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^(LThread|LDetachedThread|LSignalObject|LMainLoop|LTimerMap|LTaskMonitor|LSubProgress|LShellRunCommand|LFileLock)' \
    run_pass build-tsan core_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # Commands and messages that worker threads post to real windows (under Xvfb).
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^window_CommandDelivery$' \
    run_pass build-tsan cocoa_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # Pages drawn on several threads at once (the font libraries' own suppressions are
  # compiled into the platform test binary).
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^ThreadedRender' \
    run_pass build-tsan platform_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^ThreadedRender' \
    run_pass build-tsan render_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # The notice poller, the item sync thread and the device-sync engine (its long poll,
  # account check and full pass) with their owners' threads.
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^PushClient' \
    run_pass build-tsan install_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^(SyncThread|InventoryPull\.TwoPulls|SyncRules|SyncCommand|DeviceSync\.)' \
    run_pass build-tsan sync_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # The single-instance listener's connection threads, in process and in the built
  # program with its main window (a stalled peer, a second start, the quit).
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^(SingleInstance|LaunchHandoff|AppleEvents)' \
    run_pass build-tsan shell_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^window_(Desktop(Program)?|DeviceSync|InventoryLink|PushNotice)$' \
    run_pass build-tsan desktop_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # The engine link's client threads with the engine's main thread and its senders.
  TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1" filter='^(EngineFixture|EngineProxy)\.' \
    run_pass build-tsan web_tests -DORVANTA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  # The web server's parsers and request reader under libFuzzer, a bounded time each.
  tools/fuzz.sh "${ORVANTA_FUZZ_SECONDS:-40}"
fi
