#!/usr/bin/env bash
# tools/bench_ratios.sh reads each bench's output as the benches print it: stand-ins print
# the lines of store_bench's tables, reports_bench's CSV medians and statement_bench's
# figure lines, and the table must carry each figure with its ratio and whether its goal
# holds; a line a bench no longer prints, and a bench that fails, are said, not skipped.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

cat > "$fake/store_bench" <<'EOF'
#!/bin/sh
cat <<'OUT'
5000 records of 20 fields, median of 3 alternating rounds (ms)
step                      store     sqlite    ratio   cpu store/sqlite (ratio)
create                    640.1      178.7    3.58x
update one counter        766.0      230.0    3.33x
walk (warm, one field)      7.2       10.0    0.72x   1.5 / 5.9 (0.26x)
walk (warm, every field)    9.2        8.0    1.15x   9.2 / 8.0 (1.15x)
step                      store      floor    ratio
create vs floor           640.1      537.6    1.19x   cpu 301.2 / 280.4 (1.07x)
update vs floor           766.0      571.5    1.34x   cpu 250.9 / 231.0 (1.09x)
read by id vs floor        63.3      143.3    0.44x   (floor's own files: 129.5 ms, 0.49x)
step                      store     sqlite    ratio      floor    ratio   (10,000 new customers; 2,000 balances rewritten)
bulk import              3479.6       96.7   36.00x     2087.1    1.67x
100000 rows, one field each: sqlite scan 40.0 ms, store warm walk 14.2 ms: 0.36x
100000 rows, every field each: sqlite scan 419.5 ms, store warm walk 20.0 ms: 0.05x
first walk (kept, one field)     2748.3      333.8    8.23x   (a new process each; without a kept listing 8136 ms)
first walk (kept, every field)    300.0      400.0    0.75x   (a new process each; without a kept listing 8136 ms)
OUT
EOF
cat > "$fake/reports_bench" <<'EOF'
#!/bin/sh
echo 'name,iterations,real_time,cpu_time,time_unit'
echo '"BM_InvoicesReport/repeats:5_median",5,20.8,9.0,ms'
echo '"BM_SqlInvoices/repeats:5_median",5,5.1,4.5,ms'
echo '"BM_AgedReceivablesReport/repeats:5_median",5,90.0,80.0,ms'
echo '"BM_SqlAgedReceivables/repeats:5_median",5,20.0,20.0,ms'
EOF
# A bench that hangs after its first line: stopped at its time limit, its line kept.
printf '#!/bin/sh\nprintf "FIGURE\\tstatements of 2000 customers up to their drawing\\t460 ms\\t250 ms\\t1.84\\t<= 2\\n"\nexec sleep 600\n' \
  > "$fake/statement_bench"
printf '#!/bin/sh\necho "no X server" >&2\nexit 1\n' > "$fake/list_view_bench"
chmod +x "$fake"/*

out=$(cd "$root" && BENCH_BIN="$fake" BENCH_TIMEOUT="statements=10" BENCH_ONLY="store reports statements lists" tools/bench_ratios.sh --quick 0 2>/dev/null)
status=0
expect() {  # figure pattern, the row's expected "ratio held" text
  local row; row=$(echo "$out" | grep -F "$1" | grep -F " | ratio " | head -1)
  if [[ "$row" != *"ratio $2 |"* || "$row" != *"held: $3 |"* ]]; then
    echo "FAIL: $1: expected ratio $2 and held $3, got: ${row:-no line}"; status=1
  fi
}
expect "store: create 5,000 records, beside their floor" "1.19" "yes"
expect "store: update a counter of each of 5,000, beside their floor" "1.34" "NO"
expect "store: first read of 5,000 by id" "0.442" "yes"
expect "store: bulk import of 10,000 customers, beside its floor" "1.67" "NO"
expect "store: create 5,000 records, beside SQLite" "3.58" "-"
expect "store: update a counter of each of 5,000, beside SQLite" "3.33" "-"
expect "store: warm walk of 5,000 records, one field each" "0.72" "yes"
expect "store: warm walk of 5,000 records, every field each" "1.15" "NO"
expect "store: warm walk of 100,000 invoices, one field each" "0.355" "yes"
expect "store: warm walk of 100,000 invoices, every field each" "0.0477" "yes"
expect "store: first walk of 100,000 invoices in a new process, kept listing valid, one field each" "8.23" "NO"
expect "store: first walk of 100,000 invoices in a new process, kept listing valid, every field each" "0.75" "yes"
expect "report InvoicesReport" "2" "yes"
expect "report AgedReceivablesReport" "4" "NO"
expect "statements of 2000 customers up to their drawing" "1.84" "yes"
# A line the bench does not print, the figures of a bench that failed and the rest of one
# that ran out of time are in the table as not run, with why.
for said in "bulk rewrite of 2,000 balances, beside its floor | ours - " \
            'goal not run: no "bulk rewrite" line in the output of store_bench' \
            "list view fill, 10000 rows | ours - | reference - | ratio - | held: - | goal not run: list_view_bench failed (1)" \
            "list view fill, 100000 rows | ours - | reference - | ratio - | held: - | goal not run: list_view_bench failed (1)" \
            "statements of 2000 customers as PDF files | ours - | reference - | ratio - | held: - | goal not run: statement_bench timed out after 10 s"; do
  [[ "$out" == *"$said"* ]] || { echo "FAIL: nothing says: $said"; status=1; }
done
[[ "$out" == *"5 of 21 figures miss their goal"* ]] || { echo "FAIL: the closing count:"; echo "$out" | tail -1; status=1; }
[ $status -eq 0 ] && echo "bench_ratios.sh: every figure read and judged" || echo "$out"
exit $status
