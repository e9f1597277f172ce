#!/usr/bin/env bash
# What a lanxi run costs before it does any work: loading and starting the
# program, against /bin/true (a C program that links nothing but libc).
#
#   bench/startup.sh
#
# Times, in alternating pairs against /bin/true: `lanxi --version`,
# `lanxi email` on a one-line file, `lanxi merge` of two one-line files,
# `lanxi excel` of a one-row .xlsx and of a one-sheet .xls (which opens the
# compound-file module).
# Prints each median, the pairs' median ratio and the median difference in
# milliseconds, with the load before the runs (a busy machine widens every
# figure). Environment: BENCH_PAIRS (default 41). Results go to
# bench/out/startup.txt; repeat with `bench/startup.sh`.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PAIRS="${BENCH_PAIRS:-41}"
require_counts "$PAIRS"
RESULTS="$OUT/startup.txt"

build_lanxi
mkdir -p "$WORK"
read -ra xlsxwriter < <(pkg-config --cflags --libs xlsxwriter)
build_tool make_book "${xlsxwriter[@]}" -lz
[ -f "$WORK/one-row.xlsx" ] || "$OUT/make_book" "$WORK/one-row.xlsx" 1
echo "one@example.com 13800138000" >"$WORK/one.txt"
echo "two@example.com" >"$WORK/two.txt"
BOOK="$ROOT/tests/workbook/fixtures/xlwt-two-sheets.xls"

# cpu_ms COMMAND...: the mean CPU time of PAIRS runs (perf stat's
# task-clock), which a busy machine disturbs less than wall time; "-"
# without perf.
cpu_ms() {
  if ! command -v perf >/dev/null 2>&1; then echo -; return; fi
  perf stat -x, -e task-clock -r "$PAIRS" "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ { printf "%.2f", $1 }'
}
TRUE_CPU=""

# startup LABEL [--as OUTPUT] COMMAND...: the command against /bin/true, in
# pairs of wall time, then the CPU time of each.
startup() {
  local label=$1 load
  shift
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  log "timing $label ($PAIRS pairs)"
  paired "$PAIRS" quiet "$@" -- /bin/true
  [ -n "$TRUE_CPU" ] || TRUE_CPU=$(cpu_ms /bin/true)
  awk -v label="$label" -v r="$PAIR_RATIO" -v a="$PAIR_A_NS" -v b="$PAIR_B_NS" -v load="$load" \
    -v cpu="$(cpu_ms "$@")" -v truecpu="$TRUE_CPU" \
    'BEGIN { printf "%-26s wall %6.2f ms, /bin/true %5.2f ms, +%5.2f ms (%.2fx); CPU %s ms, /bin/true %s ms; load %s\n", label, a / 1e6, b / 1e6, (a - b) / 1e6, r, cpu, truecpu, load }'
}

quiet() { "$@" >/dev/null 2>&1; }

{
  describe_machine
  echo "median of $PAIRS alternating pairs against /bin/true; repeat: bench/startup.sh"
  startup "lanxi --version" "$LANXI" --version
  startup "lanxi email one.txt" "$LANXI" email "$WORK/one.txt"
  # Written to standard output: a file there would go to the trash each time.
  startup "lanxi merge two files" "$LANXI" merge --output /dev/stdout "$WORK/one.txt" "$WORK/two.txt"
  startup "lanxi excel one-row .xlsx" "$LANXI" excel "$WORK/one-row.xlsx"
  startup "lanxi excel one .xls" "$LANXI" excel "$BOOK"
  echo "libraries loaded at start: $(ldd "$LANXI" | wc -l) (ldd $LANXI)"
} | tee "$RESULTS"
