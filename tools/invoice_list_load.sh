#!/usr/bin/env bash
# Speed of the invoice list under load (not part of CI): a bench server with the
# application's URL table over a business of 10,000 recorded invoices and 200
# customers, one logged-on session cookie, and wrk (-t2 -c8) on
# "invoicelist?type=recorded" (period 全て), first from clients that take no gzip, then
# from clients that do. For each: ten single requests one after another (their wall
# time and the server's processor time per request), then the eight clients (p50, p95,
# requests/s, the server's processor time per request and its ratio to a single
# request's), and the server's peak resident memory (VmHWM, reset before each of the
# two). Processor time is what a shared machine distorts least.
# Without LIST_FIGURES, also "logon" and nginx serving s.css from the same folder, and
# the list's p95 as a ratio to the logon page's and its rate beside nginx's static rate.
# Usage: tools/invoice_list_load.sh [seconds per wrk run, default 20]
#   LIST_SERVER=<path>: another build of the bench server (to compare two builds).
#   LIST_SERVER_CPUS=<list>, LIST_CLIENT_CPUS=<list>: taskset processor lists for the
#   server and for curl and wrk (default: as this script runs).
#   LIST_FIGURES=1: only the two list runs, each closed by its lines for
#   tools/bench_ratios.sh ("FIGURE<tab>work<tab>ours<tab>reference<tab>ratio<tab>goal").
#   LIST_MEMORY_ONLY=1: the same without the figure lines (no nginx needed either way).
# Needs: wrk curl, and nginx without LIST_FIGURES/LIST_MEMORY_ONLY (Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
only_list=${LIST_FIGURES:-${LIST_MEMORY_ONLY:-}}
tools=(wrk curl); [ -n "$only_list" ] || tools+=(nginx)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install wrk nginx-light curl)"; exit 2; }
done
server_bin=${LIST_SERVER:-build/bench/invoice_list_serve}
if [ -z "${LIST_SERVER:-}" ]; then
  [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DORVANTA_DEBUG_INFO=-g1 >/dev/null
  cmake --build build -j4 --target invoice_list_serve >/dev/null
fi
server_pin=(); client_pin=()
[ -n "${LIST_SERVER_CPUS:-}" ] && server_pin=(taskset -c "$LIST_SERVER_CPUS")
[ -n "${LIST_CLIENT_CPUS:-}" ] && client_pin=(taskset -c "$LIST_CLIENT_CPUS")

work=$(mktemp -d)
server_pid=""; nginx_pid=""
cleanup() {
  # Waited for: the next run's server takes the same port.
  [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; } || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
port=$((18196 + $$ % 400 * 2)); nginx_port=$((port + 1))

HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
  "${server_pin[@]}" "$server_bin" "$port" > "$work/server.out" 2>&1 & server_pid=$!
for _ in $(seq 1200); do curl -s -o /dev/null "http://127.0.0.1:$port/s.css" && break; sleep 0.1; done
cookie=$(sed -n 's/^cookie=//p' "$work/server.out")
web=$(sed -n 's/^web=//p' "$work/server.out")
[ -n "$cookie" ] || { cat "$work/server.out"; exit 1; }

list_url="http://127.0.0.1:$port/invoicelist?type=recorded&filterperiod=0"
# How many processors the server may run on ("2-5,7" counts five).
processors=$(awk '/^Cpus_allowed_list/ { n = 0; split($2, parts, ","); for (i in parts) {
  if (split(parts[i], r, "-") == 2) n += r[2] - r[1] + 1; else n++ }; print n }' "/proc/$server_pid/status")
ticks() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }
tick_ms=$(awk -v t="$(getconf CLK_TCK)" 'BEGIN { print 1000 / t }')
peak() { awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$server_pid/status"; }
# The peak so far is forgotten (the kernel's clear_refs 5).
reset_peak() { echo 5 > "/proc/$server_pid/clear_refs" 2>/dev/null || true; }

# Ten requests one after another: "<median s> <server ms per request>".
singles() {  # [extra header]
  local header=(-H "Cookie: orvanta_sess=$cookie")
  [ -n "${1:-}" ] && header+=(-H "$1")
  "${client_pin[@]}" curl -s -o /dev/null "${header[@]}" "$list_url"  # warm the record cache and the heap
  local before after times
  before=$(ticks)
  times=$(for _ in $(seq 20); do "${client_pin[@]}" curl -s -o /dev/null -w '%{time_total}\n' "${header[@]}" "$list_url"; done | sort -n)
  after=$(ticks)
  echo "$(echo "$times" | sed -n 10p) $(awk -v a="$before" -v b="$after" -v m="$tick_ms" 'BEGIN { printf "%.1f", (b - a) * m / 20 }')"
}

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
[ -n "$only_list" ] || start_nginx

cat > "$work/report.lua" <<'LUA'
done = function(summary, latency, requests)
  io.write(string.format("p50=%.2f p95=%.2f rps=%.1f requests=%d errors=%d\n", latency:percentile(50) / 1000,
                         latency:percentile(95) / 1000, summary.requests / (summary.duration / 1e6),
                         summary.requests,
                         summary.errors.connect + summary.errors.read + summary.errors.write +
                         summary.errors.status + summary.errors.timeout))
end
LUA
run() {  # label url [cookie [extra header]]
  local header=()
  [ -n "${3:-}" ] && header=(-H "Cookie: orvanta_sess=$3")
  [ -n "${4:-}" ] && header+=(-H "$4")
  local line; line=$("${client_pin[@]}" wrk -t2 -c8 -d"${seconds}s" --timeout 10s -s "$work/report.lua" "${header[@]}" "$2" | tail -1)
  echo "$1 $line"
}
value() { echo "$1" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p"; }

# One list mode: its singles, its load run and its peak; prints its lines.
list_mode() {  # label [extra header]
  local label=$1 header=$2 suffix=$3
  reset_peak
  local single; single=$(singles "$header")
  local before; before=$(ticks)
  local line; line=$(run "$label" "$list_url" "$cookie" "$header")
  local after; after=$(ticks)
  local requests; requests=$(value "$line" requests)
  local loaded; loaded=$(awk -v a="$before" -v b="$after" -v m="$tick_ms" -v n="$requests" \
                         'BEGIN { printf "%.1f", (n > 0 ? (b - a) * m / n : 0) }')
  local alone=${single#* }
  local mib; mib=$(peak)
  echo "$line cpu_per_request=${loaded}ms single_cpu=${alone}ms single_median=${single% *}s peak=${mib}MiB"
  if [ -n "${LIST_FIGURES:-}" ]; then
    local work_name="web invoice list of 10,000 invoices, 8 clients for ${seconds} s$suffix"
    printf 'FIGURE\t%s: p95 (server on %s processors)\t%s ms\t-\t-\t<= 300 ms\n' "$work_name" "$processors" \
      "$(value "$line" p95)"
    printf 'FIGURE\t%s: server processor time per request, beside a single request\t%s ms\t%s ms\t%s\t<= 1.3\n' \
      "$work_name" "$loaded" "$alone" "$(awk -v a="$loaded" -v b="$alone" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
    printf 'FIGURE\t%s: peak memory\t%s MiB\t-\t-\t<= 320 MiB\n' "$work_name" "$mib"
    [ "$(value "$line" errors)" = "0" ] || printf 'FIGURE\t%s: failed requests\t%s\t-\t-\t0\n' "$work_name" "$(value "$line" errors)"
  fi
}
list=$(list_mode list "" ""); echo "$list"
gzip_list=$(list_mode list-gzip "Accept-Encoding: gzip" ", gzip"); echo "$gzip_list"
[ -z "$only_list" ] || exit 0
logon=$(run logon "http://127.0.0.1:$port/logon")
static=$(run nginx "http://127.0.0.1:$nginx_port/s.css")
echo "$logon"; echo "$static"
awk -v a="$(value "$list" p95)" -v b="$(value "$logon" p95)" -v r="$(value "$list" rps)" -v n="$(value "$static" rps)" \
  'BEGIN { printf "list p95 / logon p95 = %.1f; list %.1f req/s beside nginx static %.1f req/s\n", a / b, r, n }'
