#!/usr/bin/env bash
# Runs a command (a window test) under its own Xvfb server. The server picks a free
# display number itself (-displayfd), so tests started in parallel never collide.
# GTK is pinned to X11 and the built-in Adwaita theme, with a clean configuration, so
# pictures of windows come out the same on every machine.
# With --wm a stacking window manager (openbox) runs on the server too, for the tests
# whose behaviour depends on real focus, decorations and pointer grabs (menus).
# --screen WxH sets the screen's size (1600x1200 by default), for a laptop-sized screen.
# Usage: tools/with-xvfb.sh [--scale N] [--wm] [--screen WxH] command [args...]
# No X server (or no window manager when asked for) is a failure, never a skip.
set -euo pipefail
scale=1
wm=0
screen=1600x1200
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
  esac
done
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed (tools/deps.sh installs it)" >&2
  exit 1
fi
if [ "$wm" = 1 ] && ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed (tools/deps.sh installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
server=""
manager=""
cleanup() {
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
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
if [ "$wm" = 1 ]; then
  # openbox runs its start-up command once it manages the screen: the tests start then.
  env -u WAYLAND_DISPLAY DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" \
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
  manager=$!
  until [ -e "$work/wm-ready" ]; do
    if ! kill -0 "$manager" 2>/dev/null; then
      echo "the window manager did not start:" >&2; cat "$work/wm.log" >&2
      exit 1
    fi
    sleep 0.05
  done
fi
env -u WAYLAND_DISPLAY DISPLAY=":$display" GDK_BACKEND=x11 GTK_THEME=Adwaita GDK_SCALE="$scale" \
  NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$@"
