#!/usr/bin/env bash
# The worksheet's XML parsed alone, by expat and by the scanner: CPU time on
# the sheet of bench/excel.sh (made first when missing), and peak memory on
# sheets with one huge text node, one huge inline string and one huge
# attribute value (the last is slow for expat: it parses a tag again as each
# chunk arrives).
#
#   bench/sheet_scan.sh
#
# Environment: BENCH_RUNS (default 5), BENCH_HUGE_MB (default 200).
# Results go to bench/out/sheet_scan.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PROGRAM="$ROOT/build/release/bench/lanxi_sheet_scan_bench"
RUNS="${BENCH_RUNS:-5}"
HUGE_MB="${BENCH_HUGE_MB:-200}"
WORK="$OUT/sheet_scan"
BOOK="$OUT/excel/book.xlsx"

require_counts "$RUNS" "$HUGE_MB"
install_packages unzip python3
build_release --drivers lanxi_sheet_scan_bench
[ -f "$BOOK" ] || BENCH_RUNS=1 "$BENCH/excel.sh" >/dev/null
mkdir -p "$WORK"
unzip -p "$BOOK" xl/worksheets/sheet1.xml >"$WORK/sheet1.xml"
python3 - "$WORK" "$HUGE_MB" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
n = mb * 1024 * 1024
def write(name, head, body, tail):
    with open(f"{work}/{name}.xml", "w") as f:
        f.write(head); f.write(body * n); f.write(tail)
write("huge-text", "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData><extLst>", "a",
      "</extLst></worksheet>")
write("huge-inline", '<worksheet><sheetData><row><c t="inlineStr"><is><t>', "b",
      "</t></is></c></row></sheetData></worksheet>")
with open(f"{work}/huge-attribute.xml", "w") as f:
    f.write('<worksheet><sheetData><row><c r="A1" x="' + "c" * (n // 25) +
            '"><v>1</v></c></row></sheetData></worksheet>')
PY
{
  echo "== $(stat -c %s "$WORK/sheet1.xml") bytes of sheet XML, best of $RUNS"
  for parser in expat scanner; do "$PROGRAM" "$WORK/sheet1.xml" "$parser" "$RUNS"; done
  # The showing thread's share: the same cells through their number formats.
  "$PROGRAM" "$WORK/sheet1.xml" show "$RUNS"
  for sheet in huge-text huge-inline huge-attribute; do
    echo "== $sheet.xml, $(stat -c %s "$WORK/$sheet.xml") bytes (held in memory too)"
    for parser in expat scanner; do "$PROGRAM" "$WORK/$sheet.xml" "$parser" 1; done
  done
} | tee "$OUT/sheet_scan.txt"
