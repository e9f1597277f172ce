#!/usr/bin/env bash
# Workbook export speed: the first sheet of a 50,000 x 20 workbook (text,
# whole numbers, decimals, dates) as text, next to xlsx2csv and to the floor
# of merely inflating the sheet (unzip -p ... > /dev/null), with peak memory.
#
#   bench/excel.sh
#
# Environment: EXCEL_ROWS (default 50000), BENCH_RUNS (default 5).
# Uses `lanxi excel` when the command is built; until then the reader alone,
# through bench/sheet_text.cpp. Results go to bench/out/excel.txt and
# bench/out/excel.md (hyperfine).
set -euo pipefail

BENCH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$BENCH/.." && pwd)"
OUT="$BENCH/out"
WORK="$OUT/excel"
LANXI="$ROOT/build/release/cli/lanxi"
ROWS="${EXCEL_ROWS:-50000}"
RUNS="${BENCH_RUNS:-5}"
BOOK="$WORK/book.xlsx"

log() { echo "bench: $*" >&2; }
die() { echo "bench: $*" >&2; exit 1; }

for number in "$ROWS" "$RUNS"; do
  [[ "$number" =~ ^[1-9][0-9]*$ ]] || die "not a positive whole number: $number"
done

install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "need root or sudo to install ${missing[*]}"
    sudo="sudo"
  fi
  log "installing ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

install_missing xlsx2csv hyperfine time unzip libxlsxwriter-dev g++ cmake ninja-build pkg-config

mkdir -p "$WORK"
log "building the release preset"
(cd "$ROOT" && cmake --preset release >&2 && cmake --build --preset release >&2)

if [ ! -x "$OUT/make_book" ] || [ "$BENCH/make_book.cpp" -nt "$OUT/make_book" ]; then
  log "building make_book"
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -o "$OUT/make_book" "$BENCH/make_book.cpp" $(pkg-config --cflags --libs xlsxwriter)
fi
if [ ! -f "$BOOK" ] || [ "$OUT/make_book" -nt "$BOOK" ] || [ "$(cat "$WORK/rows" 2>/dev/null)" != "$ROWS" ]; then
  log "making $BOOK ($ROWS rows)"
  "$OUT/make_book" "$BOOK" "$ROWS"
  echo "$ROWS" >"$WORK/rows"
fi

# The command under test: `lanxi excel` once it exists, else the reader driver.
if [ -x "$LANXI" ] && "$LANXI" excel --out "$WORK" --interval 10 "$BOOK" >/dev/null 2>&1; then
  OURS="$LANXI excel --out $WORK --interval 10 $BOOK"
  OURS_NAME="lanxi excel"
else
  log "lanxi excel is not available: timing the reader through sheet_text"
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -I"$ROOT" -o "$OUT/sheet_text" "$BENCH/sheet_text.cpp" \
    "$ROOT/build/release/extract/liblanxi_engine.a" $(pkg-config --libs libzip expat libgsf-1 icu-uc)
  OURS="$OUT/sheet_text $BOOK $WORK/book.txt"
  OURS_NAME="sheet_text (reader)"
fi
FLOOR="unzip -p $BOOK xl/worksheets/sheet1.xml > /dev/null"
XLSX2CSV="xlsx2csv $BOOK > /dev/null"

cat "$BOOK" >/dev/null
hyperfine --warmup 1 --runs "$RUNS" --time-unit millisecond --export-markdown "$OUT/excel.md" \
  -n "$OURS_NAME" "$OURS" -n "xlsx2csv" "$XLSX2CSV" -n "unzip floor" "$FLOOR" >&2

peak() { /usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -1; }
mean() {
  awk -F'|' -v name="$1" 'index($2, name) { gsub(/ /, "", $3); split($3, a, "±"); print a[1] }' "$OUT/excel.md"
}
{
  echo "workbook: $ROWS rows x 20 columns, $(stat -c %s "$BOOK") bytes, sheet XML" \
    "$(unzip -l "$BOOK" xl/worksheets/sheet1.xml | awk 'NR == 4 { print $1 }') bytes"
  printf '%-22s %12s %14s\n' command "mean ms" "peak RSS KB"
  printf '%-22s %12s %14s\n' "$OURS_NAME" "$(mean "$OURS_NAME")" "$(peak "$OURS")"
  printf '%-22s %12s %14s\n' xlsx2csv "$(mean xlsx2csv)" "$(peak "$XLSX2CSV")"
  printf '%-22s %12s %14s\n' "unzip floor" "$(mean "unzip floor")" "$(peak "$FLOOR")"
  awk -v ours="$(mean "$OURS_NAME")" -v other="$(mean xlsx2csv)" -v floor="$(mean "unzip floor")" \
    'BEGIN { printf "xlsx2csv / ours: %.1fx (target >= 10x); ours / floor: %.1fx (target <= 3x)\n", other / ours, ours / floor }'
} | tee "$OUT/excel.txt"
