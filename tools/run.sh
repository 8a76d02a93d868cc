#!/usr/bin/env bash
# Builds Orvanta and runs it. With a display (DISPLAY or WAYLAND_DISPLAY set) it starts
# the desktop program, which opens the main window and starts the background engine as
# the program does. Without one it runs the background engine with its built-in web
# server in the foreground ("orvanta -service -manual") on the user's own data folder
# and WebServer/Port (1096 when unset), and says how to reach it; Ctrl-C (or SIGTERM)
# stops it.
# It builds only what the program runs with (the target orvanta_program), never the tests
# or benches, in the tree and with the options tools/test.sh uses, so either command
# finds the other's objects built.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DORVANTA_DEBUG_INFO=-g1 >/dev/null
cmake --build build -j "$(nproc)" --target orvanta_program

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/orvanta "$@"
fi

# The web server runs only while WebServer/Enabled is on: the desktop program's web
# access settings (Options, "Webアクセス") switch it on and make the web accounts. This
# script writes no preference; with the switch off the engine runs without web server.
echo "No display: starting the background engine only (the main window needs a display)."
trap 'kill -TERM "$pid" 2>/dev/null || true; wait "$pid" || true; exit 0' INT TERM
build/orvanta -service -manual &
pid=$!
wait "$pid"
