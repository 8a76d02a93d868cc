#!/usr/bin/env bash
# Runs a command (a window test) under its own Xvfb server. The server picks a free
# display number itself (-displayfd), so tests started in parallel never collide.
# GTK is pinned to X11 and the built-in Adwaita theme, with a clean configuration, so
# pictures of windows come out the same on every machine.
# Usage: tools/with-xvfb.sh [--scale N] command [args...]
# No X server is a failure, never a skip.
set -euo pipefail
scale=1
if [ "${1:-}" = "--scale" ]; then scale=$2; shift 2; fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed (tools/deps.sh installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 1 200); do
  grep -q . "$work/display" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n1 "$work/display" 2>/dev/null || true)
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2
  exit 1
fi
mkdir -p "$work/config/gtk-3.0" "$work/runtime"
chmod 700 "$work/runtime"
# Pictures are compared with nothing animating: a focus ring still fading under load
# would differ from its golden.
printf '[Settings]\ngtk-enable-animations=0\n' > "$work/config/gtk-3.0/settings.ini"
env -u WAYLAND_DISPLAY DISPLAY=":$display" GDK_BACKEND=x11 GTK_THEME=Adwaita GDK_SCALE="$scale" \
  NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$@"
