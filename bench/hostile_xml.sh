#!/usr/bin/env bash
# Time and peak memory of `lanxi excel` on workbooks whose XML is hostile in
# size rather than in depth (bench/deep_xml.sh): a tag whose attribute value
# holds HOSTILE_VALUE_MIB (default 10) MiB of '>', a tag of HOSTILE_ATTRIBUTES
# (default 300,000) attributes, both cut by many of the reader's chunks; 200
# rows of 8,000 attributes each beside a plain sheet of about the same size;
# and a shared-string table of HOSTILE_ITEMS (default 120,000,000) empty
# items. Each must fail (or succeed) in bounded time and memory with its
# reason, and the run must go on to print its summary.
#
#   bench/hostile_xml.sh
#   HOSTILE_ITEMS=500000000 bench/hostile_xml.sh
#   BENCH_LANXI=/tmp/old/lanxi bench/hostile_xml.sh   # another build, not rebuilt
#
# Results go to bench/out/hostile_xml.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WORK="$OUT/hostile_xml"
VALUE_MIB="${HOSTILE_VALUE_MIB:-10}"
ATTRIBUTES="${HOSTILE_ATTRIBUTES:-300000}"
ITEMS="${HOSTILE_ITEMS:-120000000}"

require_counts "$VALUE_MIB" "$ATTRIBUTES" "$ITEMS"
install_packages time g++ cmake ninja-build pkg-config

mkdir -p "$WORK"
build_lanxi

# make_book KIND COUNT OUT
make_book() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, zipfile
kind, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def rels(*targets):
    return ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + "".join('<Relationship Id="rId%d" Type="%s/%s" Target="%s"/>' % (i + 1, rel, k, t)
                      for i, (k, t) in enumerate(targets))
            + "</Relationships>")
step = 1000000
def chunks(total, piece):
    for done in range(0, total, step):
        yield piece * min(step, total - done)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    z.writestr("_rels/.rels", rels(("officeDocument", "xl/workbook.xml")))
    z.writestr("xl/_rels/workbook.xml.rels",
               rels(("worksheet", "worksheets/sheet1.xml"), ("sharedStrings", "sharedStrings.xml")))
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
               '<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel))
    with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as part:
        part.write(b'<sst xmlns="%s">' % ns.encode())
        if kind == "empty-items":
            for piece in chunks(count, b"<si/>"):
                part.write(piece)
        else:
            part.write(b"<si><t>x</t></si>")
        part.write(b"</sst>")
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as part:
        part.write(b'<worksheet xmlns="%s"><sheetData>' % ns.encode())
        if kind == "gt-value":
            part.write(b'<row r="1" x="')
            for piece in chunks(count << 20, b">"):
                part.write(piece)
            part.write(b'"><c t="s"><v>0</v></c></row>')
        elif kind == "attributes":
            part.write(b"<row")
            for i in range(count):
                part.write(b' a%d="1"' % i)
            part.write(b'><c t="s"><v>0</v></c></row>')
        elif kind == "wide-tags":
            tag = b"".join(b' a%d="1"' % i for i in range(8000))
            for r in range(200):
                part.write(b'<row r="%d"%s><c t="s"><v>0</v></c></row>' % (r + 1, tag))
        elif kind == "plain":
            cell = b'<c t="s"><v>0</v></c>'
            size = len(b"".join(b' a%d="1"' % i for i in range(8000)))
            for r in range(200):
                part.write(b'<row r="%d">%s</row>' % (r + 1, cell * (size // len(cell))))
        part.write(b"</sheetData></worksheet>")
PY
}

{
  printf '%-12s %12s %12s %10s %14s  %s\n' sheet count "file bytes" wall "peak RSS KB" reason
  for kind in gt-value attributes wide-tags plain empty-items; do
    case $kind in
      gt-value) count=$VALUE_MIB ;;
      attributes) count=$ATTRIBUTES ;;
      empty-items) count=$ITEMS ;;
      *) count=200 ;;
    esac
    book="$WORK/$kind-$count.xlsx"
    [ -f "$book" ] || { log "making $book"; make_book "$kind" "$count" "$book"; }
    IFS=$'\t' read -r size wall peak reason < <(excel_once "$book")
    printf '%-12s %12s %12s %10s %14s  %s\n' "$kind" "$count" "$size" "$wall" "$peak" "$reason"
  done
} | tee "$OUT/hostile_xml.txt"
