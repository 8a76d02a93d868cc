#!/usr/bin/env bash
# Every bench of bench/ that has a reference, in one run: the record store beside
# SQLite and its floor programs (store_bench), the reports beside SQLite
# (reports_bench), the PDF download beside warm headless Chromium and beside a bare
# cairo + Pango program drawing the same pages (one page and 250 lines,
# PdfDownloadBench.mjs), the list view fill beside a GtkListStore at 10,000 and 100,000
# rows (list_view_bench), the statements of 2,000 customers beside reading every
# document once, each a process of its own timed after its start-up (statement_bench)
# the web invoice list under eight clients with and without gzip
# (tools/invoice_list_load.sh) and each web list page of 10,000 records loaded in
# headless Chromium beside its rows as plain text (ListPageBench.mjs). Each bench alternates its rounds with its
# reference's; each runs pinned to the processors given (the web server on the first
# four of them, its clients on the rest when there are two more). Prints one line per
# figure: the work, ours, the reference, the ratio (ours / reference: lower is better),
# the goal, whether it holds, and the load average when its bench started; then all the
# figures again as one table. A bench that fails or outruns its time limit is stopped
# with its children; the lines it printed still count and each figure it did not print
# is said as not run, with why, so the run always ends with every line.
# Usage: tools/bench_ratios.sh [--quick] [processors]
#   processors: a taskset list ("2-7"); default all but the first two.
#   --quick: fewer rounds and shorter load runs, for development; the figures are
#   noisier. On 4 processors beside a load average of 12-17 it took 16 minutes, half
#   of them store_bench's creates and updates (their disk writes wait on the others').
#   The full run takes about 8 minutes on 6 quiet processors, longer beside a load.
#   BENCH_TIME_SCALE=<n>: each bench's time limit (15 to 40 minutes) times n;
#   BENCH_TIMEOUT="<bench>=<seconds> ...": the limits of those benches instead.
#   BENCH_ONLY="store reports pdf lists statements web browser": only those benches.
#   BENCH_BIN=<folder>: the bench programs of another build, used as they are (nothing
#   is built then; its tests hand it stand-ins).
# Needs: the build's dependencies (tools/deps.sh), libsqlite3-dev, libbenchmark-dev,
#   wrk, curl, Xvfb, node with npm (playwright-core, installed into the build folder as
#   the browser tests do) and Debian's chromium.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

quick=""
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
last=$(( $(nproc) - 1 ))
cpus=${1:-$([ "$last" -ge 3 ] && echo "2-$last" || echo "0-$last")}
only=${BENCH_ONLY:-store reports pdf lists statements web browser}
bin=${BENCH_BIN:-build/bench}

# The processors of a taskset list, one a line.
expand() {
  echo "$1" | tr ',' '\n' | while IFS=- read -r from to; do seq "$from" "${to:-$from}"; done
}
mapfile -t processors < <(expand "$cpus")
[ "${#processors[@]}" -ge 1 ] || { echo "no processors in '$cpus'"; exit 2; }
join() { local IFS=,; echo "$*"; }
if [ "${#processors[@]}" -ge 6 ]; then
  server_cpus=$(join "${processors[@]:0:4}"); client_cpus=$(join "${processors[@]:4}")
else
  server_cpus=$(join "${processors[@]:0:4}"); client_cpus=$cpus
fi

if [ -n "$quick" ]; then
  # Statements take three rounds even so: one round of a process each is at the mercy of
  # whatever else ran in its moment (a floor of 326 ms against 73 ms in the run before).
  store_rounds=1; list_rounds=3; statement_rounds=3; pdf_runs=5; web_seconds=15
else
  # Seven store rounds: its creates, updates and first reads run beside the system's
  # writing out of the files the rounds before wrote, which lands unevenly (with three,
  # one build's first reads by id were 1.16x and 1.32x their floor in two quiet runs).
  store_rounds=7; list_rounds=3; statement_rounds=3; pdf_runs=15; web_seconds=60
fi

work=$(mktemp -d /var/tmp/bench_ratios.XXXXXX)
trap 'rm -rf "$work"' EXIT
figures=$work/figures
: > "$figures"
load() { cut -d' ' -f1-3 /proc/loadavg; }
wants() { [[ " $only " == *" $1 "* ]]; }

# The ratio and whether the goal holds: a goal with a unit ("<= 300 ms") is about ours,
# one without ("<= 1.5", "<= 0.025 (40x faster)") about the ratio. Prints
# "<ratio>\t<yes|NO|->".
judge() {  # ours reference ratio goal
  awk -v ours="$1" -v ref="$2" -v ratio="$3" -v goal="$4" 'BEGIN {
    n = split(goal, g, " ")
    unit = n >= 3 && g[3] !~ /^\(/
    if (ratio == "" || ratio == "-") ratio = (ref + 0 > 0 && ours + 0 > 0) ? sprintf("%.3g", ours / ref) : "-"
    value = unit ? ours + 0 : ratio + 0
    if (ratio == "-" && !unit) { print ratio "\t-"; exit }
    held = (g[1] == "<=") ? value <= g[2] + 0 : (g[1] == ">=") ? value >= g[2] + 0 : -1
    print ratio "\t" (held < 0 ? "-" : held ? "yes" : "NO")
  }'
}
# One figure: printed at once and kept for the table.
figure() {  # work ours reference ratio goal load
  local verdict; verdict=$(judge "$2" "$3" "$4" "$5")
  local line; line=$(printf '%s\t%s\t%s\t%s\t%s\t%s' "$1" "$2" "$3" "$verdict" "$5" "$6")
  echo "$line" >> "$figures"
  printf '%s | ours %s | reference %s | ratio %s | held: %s | goal %s | load %s\n' "$1" "$2" "$3" \
    "$(echo "$verdict" | cut -f1)" "$(echo "$verdict" | cut -f2)" "$5" "$6"
}
# The FIGURE lines of a bench's output ("FIGURE<tab>work<tab>ours<tab>reference<tab>ratio<tab>goal").
figures_of() {  # log load
  grep -a $'^FIGURE\t' "$1" | while IFS=$'\t' read -r _ w o r q g; do figure "$w" "$o" "$r" "$q" "$g" "$2"; done
}
missing() {  # bench reason
  figure "$1" "-" "-" "-" "not run: $2" "$(load)"
}
# The works a bench must print a FIGURE line for (fixed texts, each part of one line's
# work): each one it did not print is said as not run, with why.
expect_figures() {  # log why pattern...
  local log=$1 why=$2; shift 2
  local pattern
  for pattern in "$@"; do
    grep -a $'^FIGURE\t' "$log" | cut -f2 | grep -qF -- "$pattern" || missing "$pattern" "$why"
  done
}
# Runs a bench pinned, its output in work/<name>.log, for at most its time limit (a bench
# stuck beside a loaded machine must not keep the others from running: it and its
# children are stopped and the lines it printed so far still count); false when it failed
# or ran out of time, with why in work/<name>.why.
bench() {  # name limit-seconds command...
  local name=$1 limit=$(( $2 * ${BENCH_TIME_SCALE:-1} )); shift 2
  local pair
  for pair in ${BENCH_TIMEOUT:-}; do [ "${pair%%=*}" != "$name" ] || limit=${pair#*=}; done
  echo "== $name ($(date +%H:%M:%S), load $(load), processors $cpus, at most $limit s)" >&2
  timeout -k 20 "$limit" taskset -c "$cpus" "$@" > "$work/$name.log" 2>&1
  local status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then echo "timed out after $limit s" > "$work/$name.why"
  elif [ $status -ne 0 ]; then echo "failed ($status)" > "$work/$name.why"; fi
  [ $status -eq 0 ] || { echo "$name $(cat "$work/$name.why"):" >&2; tail -5 "$work/$name.log" >&2; }
  return $status
}
why() { cat "$work/$1.why" 2>/dev/null || echo "printed no line for it"; }

# Build what is missing (the tree and options of CI, so the shared compiler cache serves).
[ -n "${BENCH_BIN:-}" ] || [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DORVANTA_DEBUG_INFO=-g1 > "$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; exit 1; }
targets=()
wants store && targets+=(store_bench)
wants reports && targets+=(reports_bench)
wants pdf && targets+=(invoice_list_serve invoice_pdf_once bare_pdf_once)
wants lists && targets+=(list_view_bench)
wants statements && targets+=(statement_bench)
wants web && targets+=(invoice_list_serve)
wants browser && targets+=(invoice_list_serve)
if [ "${#targets[@]}" -gt 0 ] && [ -z "${BENCH_BIN:-}" ]; then
  echo "building ${targets[*]}" >&2
  cmake --build build -j4 --target "${targets[@]}" > "$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
fi
echo "processors $cpus (web server $server_cpus, its clients $client_cpus); $( [ -n "$quick" ] && echo quick || echo full) run; load $(load)"

if wants store; then
  started=$(load)
  if [ ! -x "$bin/store_bench" ]; then missing "record store" "no store_bench (libsqlite3-dev?)"
  else
    bench store 2400 "$bin/store_bench" "$work" "$store_rounds" && failed_as="" || failed_as="store_bench $(why store)"
    figures_of "$work/store.log" "$started"
    # Its table rows: "<step> <store> <other> <ratio>x ..." (ms, medians of its alternating rounds).
    row() {  # step pattern, column of the reference (3 SQLite or floor, 5 floor of the bulk rows)
      grep -a -E "^$1 " "$work/store.log" | head -1 | sed -E "s/^$1 +//" | awk -v c="$2" '{ print $1 "\t" $c }'
    }
    emit() {  # work step column goal
      local values; values=$(row "$2" "$3")
      if [ -n "$values" ]; then figure "$1" "$(echo "$values" | cut -f1) ms" "$(echo "$values" | cut -f2) ms" "-" "$4" "$started"
      else missing "$1" "${failed_as:-no \"$2\" line in the output of store_bench}"; fi
    }
    emit "store: create 5,000 records, beside their floor" "create vs floor" 2 "<= 1.2"
    emit "store: update a counter of each of 5,000, beside their floor" "update vs floor" 2 "<= 1.2"
    emit "store: first read of 5,000 by id, beside their floor" "read by id vs floor" 2 "<= 1.3"
    emit "store: bulk import of 10,000 customers, beside its floor" "bulk import" 4 "<= 1.5"
    emit "store: bulk rewrite of 2,000 balances, beside its floor" "bulk rewrite" 4 "<= 1.5"
    emit "store: bulk import of 10,000 customers, beside SQLite" "bulk import" 2 "-"
    emit "store: bulk rewrite of 2,000 balances, beside SQLite" "bulk rewrite" 2 "-"
    # Single saves beside SQLite's, one transaction each: no goal, as each save of the
    # store flushes twice (its record, then its folder).
    emit "store: create 5,000 records, beside SQLite" "create" 2 "-"
    emit "store: update a counter of each of 5,000, beside SQLite" "update one counter" 2 "-"
    # Walks and scans read the same fields: one of each record, or every field of each.
    for fields in "one field" "every field"; do
      emit "store: warm walk of 5,000 records, $fields each, beside SQLite" "walk \\(warm, $fields\\)" 2 "<= 1"
      scan=$(grep -a -E "rows, $fields each: sqlite scan" "$work/store.log" | head -1)
      if [ -n "$scan" ]; then
        figure "store: warm walk of 100,000 invoices, $fields each, beside SQLite's scan" \
          "$(echo "$scan" | sed -E 's/.*store warm walk ([0-9.]+) ms.*/\1/') ms" \
          "$(echo "$scan" | sed -E 's/.*sqlite scan ([0-9.]+) ms.*/\1/') ms" "-" "<= 1" "$started"
      else missing "store: warm walk of 100,000 invoices, $fields each, beside SQLite's scan" "${failed_as:-no scan line}"; fi
      emit "store: first walk of 100,000 invoices in a new process, kept listing valid, $fields each, beside SQLite's first scan" \
        "first walk \\(kept, $fields\\)" 2 "<= 2"
    done
  fi
fi

if wants reports; then
  started=$(load)
  if [ ! -x "$bin/reports_bench" ]; then missing "reports" "no reports_bench (libsqlite3-dev, libbenchmark-dev?)"
  else
    bench reports 900 "$bin/reports_bench" --benchmark_enable_random_interleaving=true --benchmark_format=csv &&
      failed_as="" || failed_as="reports_bench $(why reports)"
    # The medians of each report's and its SQL's processor time, paired by name.
    grep -a '_median"' "$work/reports.log" | tr -d '"' | awk -F, '{
        name = $1; sub(/\/repeats:[0-9]+_median$/, "", name); sub(/^BM_/, "", name); cpu[name] = $4 }
      END { for (n in cpu) if (n ~ /Report$/) { s = "Sql" n; sub(/Report$/, "", s)
              if (s in cpu) printf "%s\t%s\t%s\n", n, cpu[n], cpu[s] } }' | sort > "$work/reports.pairs"
    [ -s "$work/reports.pairs" ] || missing "reports" "${failed_as:-no medians in the output of reports_bench}"
    [ -z "$failed_as" ] || [ ! -s "$work/reports.pairs" ] || missing "reports (only the medians above)" "$failed_as"
    while IFS=$'\t' read -r name ours sql; do
      figure "report $name over 10,000 invoices, beside SQLite (processor time)" "$ours ms" "$sql ms" "-" "<= 3" "$started"
    done < "$work/reports.pairs"
  fi
fi

# playwright-core, installed into the build folder as the browser tests do; false when
# there is no node or it could not be installed.
modules=build/tests/browser
browser_modules() {
  if [ ! -d "$modules/node_modules/playwright-core" ] && command -v npm >/dev/null && [ -f "$modules/package.json" ]; then
    (cd "$modules" && npm ci --no-audit --no-fund --prefer-offline) > "$work/npm.log" 2>&1
  fi
  [ -d "$modules/node_modules/playwright-core" ] && command -v node >/dev/null
}

if wants pdf; then
  started=$(load)
  if ! browser_modules; then
    missing "PDF download beside warm headless Chromium" "no node or playwright-core in $modules"
  else
    bench pdf 900 node bench/web/PdfDownloadBench.mjs "$bin/invoice_list_serve" "$modules" "$pdf_runs" 250 &&
      failed_as="" || failed_as="PdfDownloadBench.mjs $(why pdf)"
    # "<label> invoice <id> (...), median of N alternating runs: engine X ms, Chromium goto + pdf Y ms, ...,
    # engine by a bare client W ms, bare cairo + Pango Z ms, ..."
    grep -a 'alternating runs: engine' "$work/pdf.log" | while read -r line; do
      ours=$(echo "$line" | sed -E 's/.*engine ([0-9.]+) ms.*/\1/')
      ref=$(echo "$line" | sed -E 's/.*pdf ([0-9.]+) ms.*/\1/')
      bare=$(echo "$line" | sed -E 's/.*bare cairo \+ Pango ([0-9.]+) ms.*/\1/')
      engine_bare=$(echo "$line" | sed -E 's/.*engine by a bare client ([0-9.]+) ms.*/\1/')
      if [ "${line%% invoice *}" = "one page" ]; then
        work_name="PDF download of a one-page invoice"; chromium_goal="<= 0.025 (40x faster)"
      else
        work_name="PDF download of an invoice of 250 lines"; chromium_goal="<= 0.0667 (15x faster)"
      fi
      figure "$work_name, beside warm headless Chromium" "$ours ms" "$ref ms" "-" "$chromium_goal" "$started"
      # The same pages drawn by cairo and Pango straight, warm, in the same fonts; both sides
      # timed alike by the bench's clock, from asking for the PDF to its last byte (the
      # engine by a bare socket client, as Chromium's figure keeps node's http client).
      figure "$work_name, beside a bare cairo + Pango program drawing the same pages" "$engine_bare ms" "$bare ms" "-" \
        "<= 1.5" "$started"
    done
    for work_name in "PDF download of a one-page invoice" "PDF download of an invoice of 250 lines"; do
      for beside in "warm headless Chromium" "a bare cairo + Pango program drawing the same pages"; do
        grep -qF "$work_name, beside $beside" "$figures" || missing "$work_name, beside $beside" \
          "${failed_as:-no line for it in the output of PdfDownloadBench.mjs}"
      done
    done
  fi
fi

if wants lists; then
  started=$(load)
  bench lists 900 tools/with-xvfb.sh "$bin/list_view_bench" --fill "$list_rounds" 10000 100000
  figures_of "$work/lists.log" "$started"
  expect_figures "$work/lists.log" "list_view_bench $(why lists)" "list view fill, 10000 rows" "list view fill, 100000 rows"
fi

if wants statements; then
  started=$(load)
  bench statements 1200 "$bin/statement_bench" --ratio 2000 "$statement_rounds"
  figures_of "$work/statements.log" "$started"
  grep -a '^statements of' "$work/statements.log" >&2
  expect_figures "$work/statements.log" "statement_bench $(why statements)" \
    "statements of 2000 customers up to their drawing" "statements of 2000 customers as PDF files"
fi

if wants web; then
  started=$(load)
  # Within the processors given, the script pins the server and its clients apart.
  echo "== web: server on $server_cpus, clients on $client_cpus" >&2
  LIST_FIGURES=1 LIST_SERVER="$bin/invoice_list_serve" LIST_SERVER_CPUS="$server_cpus" LIST_CLIENT_CPUS="$client_cpus" \
    bench web 900 tools/invoice_list_load.sh "$web_seconds"
  figures_of "$work/web.log" "$started"
  grep -a '^list' "$work/web.log" >&2
  expect_figures "$work/web.log" "invoice_list_load.sh $(why web)" \
    "clients for $web_seconds s: p95" "clients for $web_seconds s: server processor time" \
    "clients for $web_seconds s: peak memory" "gzip: p95" "gzip: server processor time" "gzip: peak memory"
fi

# Each list page of 10,000 records in headless Chromium, navigation start to the load
# event, beside the same page's rows as plain text in the same table and styles;
# alternating rounds (one in a quick run); its first contentful paint and the rows drawn beside.
browser_list_pages() {
  local started; started=$(load)
  # Five rounds: a page's load swings by a third between rounds, and the figure is the
  # median of the rounds' own ratios.
  local rounds=5 name patterns=()
  [ -z "$quick" ] || rounds=1
  for name in invoices quotes orders "credit notes" payments "recurring invoices" "recurring orders" items customers \
              "report form customers"; do
    patterns+=("browser list page of 10,000 $name: navigation start to load event")
  done
  if ! browser_modules; then
    for name in "${patterns[@]}"; do missing "$name" "no node or playwright-core in $modules"; done
    return
  fi
  bench browser 2400 node bench/web/ListPageBench.mjs "$bin/invoice_list_serve" "$modules" "$rounds" 10000
  figures_of "$work/browser.log" "$started"
  grep -a 'alternating rounds' "$work/browser.log" >&2
  expect_figures "$work/browser.log" "ListPageBench.mjs $(why browser)" "${patterns[@]}"
}
wants browser && browser_list_pages

echo
echo "All figures (ratio = ours / reference, lower is better; load = the load average when its bench started):"
{
  printf 'work\tours\treference\tratio\theld\tgoal\tload\n'
  cat "$figures"
} | awk -F'\t' '{ for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
  END { for (r = 1; r <= n; r++) { line = ""; for (i = 1; i <= 7; i++) line = line sprintf("%-" w[i] "s", cell[r, i]) (i < 7 ? "  " : "")
        print line } }'
failed=$(awk -F'\t' '$5 == "NO"' "$figures" | wc -l)
echo "$failed of $(wc -l < "$figures") figures miss their goal; load at the end $(load)"
