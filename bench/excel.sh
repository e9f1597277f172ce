#!/usr/bin/env bash
# Workbook export speed: the first sheet of a 50,000 x 20 workbook (text,
# whole numbers, decimals, dates) as text, next to xlsx2csv and to the floor
# of merely inflating the sheet (unzip -p ... > /dev/null), with peak memory.
#
#   bench/excel.sh
#
# Environment: EXCEL_ROWS (default 50000), BENCH_RUNS (default 5).
# Times the whole command, `lanxi excel --out DIR book.xlsx`: opening the
# workbook, its shared strings and styles, the sheet, and saving the text.
# Results go to bench/out/excel.txt and bench/out/excel.md (hyperfine).
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WORK="$OUT/excel"
ROWS="${EXCEL_ROWS:-50000}"
RUNS="${BENCH_RUNS:-5}"
BOOK="$WORK/book.xlsx"

require_counts "$ROWS" "$RUNS"

install_packages xlsx2csv hyperfine time unzip libxlsxwriter-dev g++ cmake ninja-build pkg-config

mkdir -p "$WORK"
build_lanxi
read -ra xlsxwriter < <(pkg-config --cflags --libs xlsxwriter)
build_tool make_book "${xlsxwriter[@]}" -lz
if [ ! -f "$BOOK" ] || [ "$OUT/make_book" -nt "$BOOK" ] || [ "$(cat "$WORK/rows" 2>/dev/null)" != "$ROWS" ]; then
  log "making $BOOK ($ROWS rows)"
  "$OUT/make_book" "$BOOK" "$ROWS"
  echo "$ROWS" >"$WORK/rows"
fi

SAVE="$WORK/saved"
mkdir -p "$SAVE"
OURS="$LANXI excel --out $SAVE $BOOK"
OURS_NAME="lanxi excel"
"$LANXI" excel --out "$SAVE" "$BOOK" >/dev/null || die "lanxi excel failed on $BOOK"
FLOOR="unzip -p $BOOK xl/worksheets/sheet1.xml > /dev/null"
XLSX2CSV="xlsx2csv $BOOK > /dev/null"

cat "$BOOK" >/dev/null
hyperfine --warmup 1 --runs "$RUNS" --time-unit millisecond --export-markdown "$OUT/excel.md" \
  --export-json "$OUT/excel.json" \
  -n "$OURS_NAME" "$OURS" -n "xlsx2csv" "$XLSX2CSV" -n "unzip floor" "$FLOOR" >&2

peak() {
  /usr/bin/time -v -o "$WORK/time.txt" sh -c "$1" >/dev/null 2>&1
  awk -F': *' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt"
}
part_size() { unzip -l "$BOOK" "$1" | awk 'NR == 4 { print $1 }'; }
# Mean wall-clock and CPU (user + system) milliseconds of a command. On a
# loaded machine the CPU time is the steadier figure of the two.
mean() {
  /usr/bin/python3 - "$OUT/excel.json" "$1" "$2" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
r = runs[sys.argv[2]]
print("%.0f" % (1000 * (r["mean"] if sys.argv[3] == "wall" else r["user"] + r["system"])))
PY
}
{
  echo "workbook: $ROWS rows x 20 columns, $(stat -c %s "$BOOK") bytes, sheet XML" \
    "$(part_size xl/worksheets/sheet1.xml) bytes, shared strings $(part_size xl/sharedStrings.xml) bytes," \
    "text saved $(stat -c %s "$SAVE/book.txt") bytes"
  printf '%-14s %12s %12s %14s\n' command "mean ms" "CPU ms" "peak RSS KB"
  for name in "$OURS_NAME" xlsx2csv "unzip floor"; do
    case "$name" in
      xlsx2csv) command="$XLSX2CSV" ;;
      "unzip floor") command="$FLOOR" ;;
      *) command="$OURS" ;;
    esac
    printf '%-14s %12s %12s %14s\n' "$name" "$(mean "$name" wall)" "$(mean "$name" cpu)" "$(peak "$command")"
  done
  for kind in wall cpu; do
    awk -v kind="$kind" -v ours="$(mean "$OURS_NAME" "$kind")" -v other="$(mean xlsx2csv "$kind")" \
      -v floor="$(mean "unzip floor" "$kind")" \
      'BEGIN { printf "%-4s xlsx2csv / ours: %.1fx (target >= 10x); ours / floor: %.1fx (target <= 1.5x)\n", kind, other / ours, ours / floor }'
  done
} | tee "$OUT/excel.txt"
