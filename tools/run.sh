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

# The web server runs only while WebServer/Enabled is on, a switch the windowed
# application's web access settings will own. Until those exist, switch it on when
# the user has never set it (an explicit "0" is kept).
prefs_dir="${XDG_CONFIG_HOME:-$HOME/.config}/Orvanta"
prefs="$prefs_dir/com.solquen.orvanta.prefs"
if ! grep -q '^WebServer/Enabled=' "$prefs" 2>/dev/null; then
  mkdir -p -m 0700 "$prefs_dir"
  (umask 077 && printf 'WebServer/Enabled=1\n' >>"$prefs")
fi

trap 'kill -TERM "$pid" 2>/dev/null || true; wait "$pid" || true; exit 0' INT TERM
build/orvanta -service -manual &
pid=$!
wait "$pid"
