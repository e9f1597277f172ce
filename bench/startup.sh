#!/usr/bin/env bash
# What a lanxi run costs before it does any work: loading and starting the
# program, against /bin/true (a C program that links nothing but libc).
#
#   bench/startup.sh
#
# Times, in alternating pairs against /bin/true: `lanxi --version`,
# `lanxi email` on a one-line file, `lanxi merge` of two one-line files and
# `lanxi excel` of a one-sheet .xls (which opens the compound-file module).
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
echo "one@example.com 13800138000" >"$WORK/one.txt"
echo "two@example.com" >"$WORK/two.txt"
BOOK="$ROOT/tests/workbook/fixtures/xlwt-two-sheets.xls"

# startup LABEL COMMAND...: the command against /bin/true, in pairs.
startup() {
  local label=$1 load
  shift
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  log "timing $label ($PAIRS pairs)"
  paired "$PAIRS" "$@" -- /bin/true
  awk -v label="$label" -v r="$PAIR_RATIO" -v a="$PAIR_A_NS" -v b="$PAIR_B_NS" -v load="$load" \
    'BEGIN { printf "%-26s %6.2f ms  /bin/true %5.2f ms  +%5.2f ms  (%.2fx; load %s)\n", label, a / 1e6, b / 1e6, (a - b) / 1e6, r, load }'
}

quiet() { "$@" >/dev/null 2>&1; }
# A new output each time: lanxi merge sends a file it finds there to the trash.
MERGES=0
merge_two() {
  MERGES=$((MERGES + 1))
  quiet "$LANXI" merge --output "$WORK/merged-$MERGES.txt" "$WORK/one.txt" "$WORK/two.txt"
}

{
  describe_machine
  echo "median of $PAIRS alternating pairs against /bin/true; repeat: bench/startup.sh"
  startup "lanxi --version" quiet "$LANXI" --version
  startup "lanxi email one.txt" quiet "$LANXI" email "$WORK/one.txt"
  startup "lanxi merge two files" merge_two
  startup "lanxi excel one .xls" quiet "$LANXI" excel "$BOOK"
  echo "libraries loaded at start: $(ldd "$LANXI" | wc -l) (ldd $LANXI)"
} | tee "$RESULTS"
rm -f "$WORK"/merged-*.txt
