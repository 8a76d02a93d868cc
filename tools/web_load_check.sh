#!/usr/bin/env bash
# Load, robustness and speed check of the web server on loopback (not part of CI):
#  - wrk -t2 -c32 on a small static file and on a handler page: no errors, and the
#    server's descriptor and thread counts back at their baseline afterwards;
#  - slowhttptest (slowloris) holding connections open from 127.0.0.1 while a plain
#    request from another address (127.0.0.2) must still be answered within a second;
#  - the same wrk runs against nginx serving the same folder, and the ratio.
# Usage: tools/web_load_check.sh [seconds per wrk run, default 30]
# Needs: wrk slowhttptest nginx-light curl (Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
for tool in wrk slowhttptest nginx curl; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install wrk slowhttptest nginx-light curl)"; exit 2; }
done
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j4 --target web_serve >/dev/null

work=$(mktemp -d)
server_pid=""; nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/Web" "$work/nginx"
head -c 1024 /dev/urandom | base64 | head -c 1024 > "$work/Web/small.css"
printf '<html><body><p>Hello</p></body></html>' > "$work/Web/hello"
# nginx's workers run as another user: let them read the folder.
chmod 755 "$work" "$work/Web"; chmod 644 "$work/Web/"*
port=18096; nginx_port=18097

build/bench/web_serve "$work/Web" "$port" & server_pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/small.css" && break; sleep 0.1; done
counts() { echo "$(ls /proc/$server_pid/fd | wc -l) $(ls /proc/$server_pid/task | wc -l)"; }
baseline=$(counts)

run_wrk() {  # url -> prints requests/s; fails on errors
  local out; out=$(wrk -t2 -c32 -d"${seconds}s" "$1")
  if echo "$out" | grep -qE "Socket errors|Non-2xx"; then echo "$out" >&2; return 1; fi
  echo "$out" | awk '/Requests\/sec/ {print $2}'
}
# A run's closed connections hold their per-address slots until their threads notice
# the close: the next run starts when they are all gone.
settle() { for _ in $(seq 50); do [ "$(counts)" = "$baseline" ] && return; sleep 0.1; done; }
static_rps=$(run_wrk "http://127.0.0.1:$port/small.css")
settle
handler_rps=$(run_wrk "http://127.0.0.1:$port/hello")
sleep 1
after=$(counts)
echo "server: static ${static_rps} req/s, handler ${handler_rps} req/s; fds/threads before '$baseline' after '$after'"
[ "$baseline" = "$after" ] || { echo "descriptor or thread count did not return to baseline"; exit 1; }

# Slowloris: 300 connections sending a header line every 10 s.
slowhttptest -H -c 300 -r 150 -i 10 -l 25 -u "http://127.0.0.1:$port/small.css" -p 3 >/dev/null 2>&1 &
slow_pid=$!
sleep 5
answer=$(curl -s -o /dev/null -w '%{time_total}' --max-time 5 --interface 127.0.0.2 "http://127.0.0.1:$port/small.css")
wait "$slow_pid" || true
echo "plain request during slowloris answered in ${answer}s"
awk -v t="$answer" 'BEGIN { exit !(t < 1.0) }' || { echo "too slow during slowloris"; exit 1; }

cat > "$work/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  server { listen 127.0.0.1:$nginx_port; root $work/Web; default_type text/html; }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' & nginx_pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/small.css" && break; sleep 0.1; done
nginx_static=$(run_wrk "http://127.0.0.1:$nginx_port/small.css")
nginx_hello=$(run_wrk "http://127.0.0.1:$nginx_port/hello")
echo "nginx:  static ${nginx_static} req/s, same page as a file ${nginx_hello} req/s"
awk -v a="$static_rps" -v b="$nginx_static" -v c="$handler_rps" -v d="$nginx_hello" \
  'BEGIN { printf "ratio server/nginx: static %.2f, handler page %.2f\n", a / b, c / d }'
