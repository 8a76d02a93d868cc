#!/usr/bin/env bash
# Speed of the invoice list under load (not part of CI): a bench server with the
# application's URL table over a business of 10,000 recorded invoices and 200
# customers, one logged-on session cookie, and wrk (-t2 -c8) on
# "invoicelist?type=recorded" (period 全て), on "logon", and on nginx serving s.css
# from the same folder. Prints p50, p95 and requests/s of each, the list's p95 as a
# ratio to the logon page's and its rate beside nginx's static rate. Then the list again
# from clients that take gzip, and the server's peak resident memory (VmHWM) after each
# of the two list runs.
# Before the load runs, ten single requests one after another: their wall time and the
# server's CPU time per request (what a shared machine distorts least).
# Usage: tools/invoice_list_load.sh [seconds per wrk run, default 20]
#   LIST_SERVER=<path>: another build of the bench server (to compare two builds,
#   alternating runs of each).
#   LIST_MEMORY_ONLY=1: only the two list runs and the peak memory (no nginx needed).
# Needs: wrk nginx curl (Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
memory_only=${LIST_MEMORY_ONLY:-}
tools=(wrk curl); [ -n "$memory_only" ] || tools+=(nginx)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install wrk nginx-light curl)"; exit 2; }
done
server_bin=${LIST_SERVER:-build/bench/invoice_list_serve}
if [ -z "${LIST_SERVER:-}" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j4 --target invoice_list_serve >/dev/null
fi

work=$(mktemp -d)
server_pid=""; nginx_pid=""
cleanup() {
  # Waited for: the next run's server takes the same port.
  [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; } || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
port=18196; nginx_port=18197

HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
  "$server_bin" "$port" > "$work/server.out" 2>&1 & server_pid=$!
for _ in $(seq 600); do curl -s -o /dev/null "http://127.0.0.1:$port/s.css" && break; sleep 0.1; done
cookie=$(sed -n 's/^cookie=//p' "$work/server.out")
web=$(sed -n 's/^web=//p' "$work/server.out")
[ -n "$cookie" ] || { cat "$work/server.out"; exit 1; }

list_url="http://127.0.0.1:$port/invoicelist?type=recorded&filterperiod=0"
curl -s -o /dev/null -H "Cookie: orvanta_sess=$cookie" "$list_url"  # warm the record cache
ticks() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }
before=$(ticks)
singles=$(for _ in $(seq 10); do
  curl -s -o /dev/null -w '%{time_total}\n' -H "Cookie: orvanta_sess=$cookie" "$list_url"; done | sort -n)
after=$(ticks)
echo "single list requests: min $(echo "$singles" | head -1) s, median $(echo "$singles" | sed -n 5p) s;" \
  "server CPU $(awk -v a="$before" -v b="$after" -v t="$(getconf CLK_TCK)" 'BEGIN { printf "%.0f", (b - a) * 1000 / t / 10 }') ms per request"

start_nginx() {
# nginx's workers run as another user: let them read the folder.
chmod -R a+rX "$work"
cat > "$work/nginx.conf" <<NGINX
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  server { listen 127.0.0.1:$nginx_port; root $web; }
}
NGINX
nginx -c "$work/nginx.conf" -g 'daemon off;' & nginx_pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/s.css" && break; sleep 0.1; done
}
[ -n "$memory_only" ] || start_nginx

cat > "$work/report.lua" <<'LUA'
done = function(summary, latency, requests)
  io.write(string.format("p50=%.2f p95=%.2f rps=%.1f errors=%d\n", latency:percentile(50) / 1000,
                         latency:percentile(95) / 1000, summary.requests / (summary.duration / 1e6),
                         summary.errors.connect + summary.errors.read + summary.errors.write +
                         summary.errors.status + summary.errors.timeout))
end
LUA
run() {  # label url [cookie [extra header]]
  local header=()
  [ -n "${3:-}" ] && header=(-H "Cookie: orvanta_sess=$3")
  [ -n "${4:-}" ] && header+=(-H "$4")
  local line; line=$(wrk -t2 -c8 -d"${seconds}s" --timeout 10s -s "$work/report.lua" "${header[@]}" "$2" | tail -1)
  echo "$1 $line"
}
peak() { awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$server_pid/status"; }
list=$(run list "$list_url" "$cookie")
list_peak=$(peak)
gzip_list=$(run list-gzip "$list_url" "$cookie" "Accept-Encoding: gzip")
gzip_peak=$(peak)
if [ -n "$memory_only" ]; then
  echo "$list"; echo "$gzip_list"
  echo "server peak memory: ${list_peak} MiB after the list, ${gzip_peak} MiB after the list with gzip"
  exit 0
fi
logon=$(run logon "http://127.0.0.1:$port/logon")
static=$(run nginx "http://127.0.0.1:$nginx_port/s.css")
echo "$list"; echo "$gzip_list"; echo "$logon"; echo "$static"
echo "server peak memory: ${list_peak} MiB after the list, ${gzip_peak} MiB after the list with gzip"
value() { echo "$1" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p"; }
awk -v a="$(value "$list" p95)" -v b="$(value "$logon" p95)" -v r="$(value "$list" rps)" -v n="$(value "$static" rps)" \
  'BEGIN { printf "list p95 / logon p95 = %.1f; list %.1f req/s beside nginx static %.1f req/s\n", a / b, r, n }'
