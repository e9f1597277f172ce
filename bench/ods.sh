#!/usr/bin/env bash
# OpenDocument spreadsheet export speed: the first sheet of a 50,000 x 20
# .ods (numbers, text, dates, percentages; bench/make_ods.py) as text, next
# to the floor of merely inflating its content part (unzip -p book.ods
# content.xml > /dev/null), and per cell next to the .xlsx of bench/excel.sh
# (bench/make_book.cpp, same shape).
#
#   bench/ods.sh
#
# Environment: EXCEL_ROWS (default 50000), BENCH_RUNS (default 5).
# Runs are paired (ours, then the floor or the .xlsx, one after the other)
# and the ratio is the median of the pairs' ratios, steadier on a shared
# machine than a ratio of means. Results go to bench/out/ods.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WORK="$OUT/ods"
ROWS="${EXCEL_ROWS:-50000}"
RUNS="${BENCH_RUNS:-5}"
BOOK="$WORK/book.ods"
XLSX="$WORK/book.xlsx"

require_counts "$ROWS" "$RUNS"

install_packages time unzip libxlsxwriter-dev g++ cmake ninja-build pkg-config python3

mkdir -p "$WORK"
build_lanxi
read -ra xlsxwriter < <(pkg-config --cflags --libs xlsxwriter)
build_tool make_book "${xlsxwriter[@]}"
if [ ! -f "$BOOK" ] || [ "$BENCH/make_ods.py" -nt "$BOOK" ] || [ "$(cat "$WORK/rows" 2>/dev/null)" != "$ROWS" ]; then
  log "making $BOOK and $XLSX ($ROWS rows)"
  python3 "$BENCH/make_ods.py" "$BOOK" "$ROWS"
  "$OUT/make_book" "$XLSX" "$ROWS"
  echo "$ROWS" >"$WORK/rows"
fi

SAVE="$WORK/saved"
mkdir -p "$SAVE"
ods() { "$LANXI" excel --out "$SAVE" "$BOOK" >/dev/null; }
xlsx() { "$LANXI" excel --out "$SAVE" "$XLSX" >/dev/null; }
floor() { unzip -p "$BOOK" content.xml >/dev/null; }
ods || die "lanxi excel failed on $BOOK"
xlsx || die "lanxi excel failed on $XLSX"
warm "$BOOK"
warm "$XLSX"

# CPU milliseconds (user + system) of a shell function's run.
cpu_ms() {
  local TIMEFORMAT='%U %S' timing
  timing=$({ time "$@"; } 2>&1)
  awk -v t="$timing" 'BEGIN { split(t, f, " "); printf "%.0f", (f[1] + f[2]) * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ods_ms=() floor_ms=() xlsx_ms=() floor_ratio=() xlsx_ratio=()
for ((run = 1; run <= RUNS; run++)); do
  a=$(cpu_ms ods) b=$(cpu_ms floor) c=$(cpu_ms xlsx)
  ods_ms+=("$a") floor_ms+=("$b") xlsx_ms+=("$c")
  floor_ratio+=("$(ratio "$a" "$b")") xlsx_ratio+=("$(ratio "$a" "$c")")
  log "run $run: ods $a ms, unzip $b ms, xlsx $c ms (CPU)"
done
/usr/bin/time -v -o "$WORK/time.txt" "$LANXI" excel --out "$SAVE" "$BOOK" >/dev/null
peak=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt")
{
  describe_machine
  echo "workbook: $ROWS rows x 20 columns, $(stat -c %s "$BOOK") bytes, content.xml" \
    "$(unzip -l "$BOOK" content.xml | awk 'NR == 4 { print $1 }') bytes, text saved" \
    "$(stat -c %s "$SAVE/book.txt") bytes; peak RSS $(megabytes "$peak") MB"
  echo "median CPU ms: ods $(printf '%s\n' "${ods_ms[@]}" | median)," \
    "unzip floor $(printf '%s\n' "${floor_ms[@]}" | median)," \
    "xlsx of the same shape $(printf '%s\n' "${xlsx_ms[@]}" | median)"
  echo "median of paired ratios: ods / floor $(printf '%s\n' "${floor_ratio[@]}" | median)x," \
    "ods / xlsx $(printf '%s\n' "${xlsx_ratio[@]}" | median)x (target <= 1.0x per cell)"
} | tee "$OUT/ods.txt"
