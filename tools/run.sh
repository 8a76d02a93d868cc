#!/usr/bin/env bash
# Builds Orvanta and runs it in its main job today: the background engine with its
# built-in web server, in the foreground ("orvanta -service -manual"), on the user's
# own data folder (under the XDG data root) and WebServer/Port (1096 when unset).
# Ctrl-C (or SIGTERM) stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"

# The web server runs only while WebServer/Enabled is on: the windowed application's web
# access settings (Options, "Webアクセス") switch it on and make the web accounts. This
# script writes no preference; with the switch off the engine runs without web server.
trap 'kill -TERM "$pid" 2>/dev/null || true; wait "$pid" || true; exit 0' INT TERM
build/orvanta -service -manual &
pid=$!
wait "$pid"
