#!/usr/bin/env bash
# Workbook export against the floor of inflating its sheet, in alternating
# pairs: `lanxi excel` of a 50,000 x 20 workbook against `unzip -p` of its
# sheet part, and the same sheet with inline strings against it with shared
# strings.
#
#   bench/excel_pair.sh
#
# Environment: EXCEL_ROWS (default 50000), BENCH_PAIRS (default 10). The
# books are made by bench/make_book.cpp (with --inline for the second) and
# must give the same text. The result goes to bench/out/excel_pair.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WORK="$OUT/excel_pair"
ROWS="${EXCEL_ROWS:-50000}"
PAIRS="${BENCH_PAIRS:-10}"
require_counts "$ROWS" "$PAIRS"
install_packages unzip libxlsxwriter-dev g++ pkg-config time

mkdir -p "$WORK/shared" "$WORK/inline"
build_lanxi
read -ra xlsxwriter < <(pkg-config --cflags --libs xlsxwriter)
build_tool make_book "${xlsxwriter[@]}" -lz
for kind in shared inline; do
  book="$WORK/$kind/book.xlsx"
  if [ ! -f "$book" ] || [ "$OUT/make_book" -nt "$book" ] || [ "$(cat "$WORK/$kind/rows" 2>/dev/null)" != "$ROWS" ]; then
    log "making $book ($ROWS rows, $kind strings)"
    if [ "$kind" = inline ]; then "$OUT/make_book" "$book" "$ROWS" --inline; else "$OUT/make_book" "$book" "$ROWS"; fi
    echo "$ROWS" >"$WORK/$kind/rows"
  fi
  rm -rf "$WORK/$kind/saved" && mkdir -p "$WORK/$kind/saved"
  "$LANXI" excel --out "$WORK/$kind/saved" "$book" >/dev/null || die "lanxi excel failed on $book"
  warm "$book"
done
cmp -s "$WORK/shared/saved/book.txt" "$WORK/inline/saved/book.txt" ||
  die "the sheet with inline strings gives another text than with shared strings"

# cpu_of RUNS COMMAND: the median user+sys seconds of COMMAND over RUNS
# runs, which a loaded machine disturbs less than the time it takes.
cpu_of() {
  local runs=$1 i
  shift
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%U %S' -o "$WORK/cpu" sh -c "$* >/dev/null"
    awk '{ printf "%.3f\n", $1 + $2 }' "$WORK/cpu"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

excel() { echo "rm -rf '$WORK/$1/saved' && mkdir '$WORK/$1/saved' && '$LANXI' excel --out '$WORK/$1/saved' '$WORK/$1/book.xlsx'"; }
report="$OUT/excel_pair.txt"
{
  describe_machine
  echo "workbook: $ROWS rows x 20 columns, $(stat -c %s "$WORK/shared/book.xlsx") bytes (shared strings)," \
    "$(stat -c %s "$WORK/inline/book.xlsx") bytes (inline strings)"
  paired_ratio "$PAIRS" "lanxi excel / unzip -p of the sheet" "$(excel shared)" \
    "unzip -p '$WORK/shared/book.xlsx' xl/worksheets/sheet1.xml > /dev/null"
  paired_ratio "$PAIRS" "lanxi excel, inline strings / shared strings" "$(excel inline)" "$(excel shared)"
  echo "cpu:      lanxi excel $(cpu_of "$PAIRS" "$(excel shared)") s user+sys (median of $PAIRS)," \
    "unzip -p $(cpu_of "$PAIRS" "unzip -p '$WORK/shared/book.xlsx' xl/worksheets/sheet1.xml") s"
  echo "repeat:   bench/excel_pair.sh (targets <= 0.6x and <= 1.2x)"
} | tee "$report"
