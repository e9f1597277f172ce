#!/usr/bin/env bash
# Binary workbook speed: the first sheet of a 50,000 x 20 .xlsb against the
# very same cells as .xlsx (both made by bench/make_book.cpp), each through
# `lanxi excel`. Runs are paired (.xlsx then .xlsb, the order swapped every
# other pair) so that a busy machine weighs on both alike; the figure is the
# median of the pairs' time ratios. Target: .xlsb / .xlsx <= 1.0, that is,
# per cell at least as fast as the .xlsx path.
#
#   bench/xlsb.sh
#
# Environment: EXCEL_ROWS (default 50000), BENCH_RUNS (default 7).
# Results go to bench/out/xlsb.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WORK="$OUT/xlsb"
ROWS="${EXCEL_ROWS:-50000}"
RUNS="${BENCH_RUNS:-7}"

require_counts "$ROWS" "$RUNS"
install_packages time libxlsxwriter-dev zlib1g-dev g++ cmake ninja-build pkg-config

mkdir -p "$WORK"
build_lanxi
read -ra xlsxwriter < <(pkg-config --cflags --libs xlsxwriter)
build_tool make_book "${xlsxwriter[@]}" -lz
for kind in xlsx xlsb; do
  book="$WORK/book.$kind"
  if [ ! -f "$book" ] || [ "$OUT/make_book" -nt "$book" ] || [ "$(cat "$WORK/rows.$kind" 2>/dev/null)" != "$ROWS" ]; then
    log "making $book ($ROWS rows)"
    "$OUT/make_book" "$book" "$ROWS"
    echo "$ROWS" >"$WORK/rows.$kind"
  fi
  warm "$book"
done

# One run of `lanxi excel` on the book of KIND; prints its wall time and its
# CPU time (user + system), in ms. On a loaded machine the CPU time is the
# steadier figure of the two.
once() {
  local kind=$1
  rm -rf "$WORK/saved.$kind" && mkdir -p "$WORK/saved.$kind"
  /usr/bin/time -f '%e %U %S' -o "$WORK/time.$kind" \
    "$LANXI" excel --out "$WORK/saved.$kind" "$WORK/book.$kind" >/dev/null ||
    die "lanxi excel failed on book.$kind"
  awk '{ printf "%.0f %.0f\n", 1000 * $1, 1000 * ($2 + $3) }' "$WORK/time.$kind"
}

once xlsx >/dev/null
once xlsb >/dev/null
cmp -s "$WORK/saved.xlsx/book.txt" "$WORK/saved.xlsb/book.txt" ||
  die "the .xlsb and the .xlsx of one sheet give different texts"

: >"$WORK/pairs.txt"
for ((run = 1; run <= RUNS; run++)); do
  if ((run % 2)); then
    xlsx=$(once xlsx)
    xlsb=$(once xlsb)
  else
    xlsb=$(once xlsb)
    xlsx=$(once xlsx)
  fi
  echo "$xlsx $xlsb" >>"$WORK/pairs.txt"
done

median() { sort -g | sed -n "$(((RUNS + 1) / 2))p"; }
# column N of the pairs (1, 2: .xlsx wall, CPU; 3, 4: .xlsb wall, CPU).
column() { awk -v n="$1" '{ print $n }' "$WORK/pairs.txt" | median; }
ratio_of() { awk -v a="$1" -v b="$2" '{ printf "%.3f\n", $a / $b }' "$WORK/pairs.txt" | median; }
{
  describe_machine
  echo "workbook: $ROWS rows x 20 columns; .xlsx $(stat -c %s "$WORK/book.xlsx") bytes," \
    ".xlsb $(stat -c %s "$WORK/book.xlsb") bytes; text $(stat -c %s "$WORK/saved.xlsb/book.txt") bytes"
  echo "runs:     $RUNS pairs, medians"
  echo ".xlsx:    $(column 1) ms wall, $(column 2) ms CPU"
  echo ".xlsb:    $(column 3) ms wall, $(column 4) ms CPU"
  echo ".xlsb / .xlsx, median of the pairs: wall $(ratio_of 3 1), CPU $(ratio_of 4 2) (target <= 1.0)"
} | tee "$OUT/xlsb.txt"
