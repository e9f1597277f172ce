#!/usr/bin/env bash
# The PDF reader against pdftotext (the same library underneath): wall time
# and peak memory on a PDF of many pages of Chinese and ASCII text, the
# reader's text to /dev/null next to `pdftotext FILE /dev/null`, and next to
# `pdftotext FILE - | rg -o PATTERN`, what a user would run instead.
#
#   bench/pdf.sh
#
# Environment: BENCH_RUNS (default 3), BENCH_PDF_PAGES (default 20000; each
# page holds about 10 KB of content, so 200000 pages make a 2 GB PDF).
# Results go to bench/out/pdf.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PROGRAM="$ROOT/build/release/bench/lanxi_document_text_bench"
RUNS="${BENCH_RUNS:-3}"
PAGES="${BENCH_PDF_PAGES:-20000}"
WORK="$OUT/pdf"
PDF="$DATA/pages-$PAGES.pdf"
PATTERN='[A-Za-z0-9._-]+@[A-Za-z0-9.-]+'

require_counts "$RUNS" "$PAGES"
install_packages poppler-utils ripgrep time python3
build_release --drivers lanxi_document_text_bench
mkdir -p "$WORK" "$DATA"
if [ ! -f "$PDF" ]; then
  log "writing $PDF"
  python3 - "$PDF" "$PAGES" <<'PY'
import sys
path, pages = sys.argv[1], int(sys.argv[2])
# A Chinese font by its ToUnicode map (codes 0001.. to common characters)
# and Helvetica for ASCII; every page ~10 KB of text in 60 lines.
chars = "联系电话地址邮箱公司客户经理销售部门北京上海广州深圳"
cmap = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo "
        "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /U def "
        "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange "
        f"{len(chars)} beginbfchar " +
        " ".join(f"<{i + 1:04X}> <{ord(c):04X}>" for i, c in enumerate(chars)) +
        " endbfchar endcmap CMapName currentdict /CMap defineresource pop end end").encode()
with open(path, "wb") as f:
    offsets = {}
    def obj(n, body):
        offsets[n] = f.tell()
        f.write(b"%d 0 obj\n" % n + body + b"\nendobj\n")
    f.write(b"%PDF-1.4\n")
    first = 7
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    kids = b" ".join(b"%d 0 R" % (first + 2 * i) for i in range(pages))
    obj(2, b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages)
    obj(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    obj(4, b"<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /Identity-H "
           b"/DescendantFonts [5 0 R] /ToUnicode 6 0 R >>")
    obj(5, b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo << "
           b"/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>")
    obj(6, b"<< /Length %d >>\nstream\n" % len(cmap) + cmap + b"\nendstream")
    for p in range(pages):
        lines = []
        for l in range(60):
            n = p * 60 + l
            hexs = "".join(f"{(n * 7 + k) % len(chars) + 1:04X}" for k in range(12))
            lines.append(f"BT /F2 9 Tf 40 {780 - l * 12} Td <{hexs}> Tj /F1 9 Tf "
                         f"( user{n}@example{n % 97}.com 13{n % 10}{n:08d} order {n * 31}) Tj ET")
        content = "\n".join(lines).encode()
        obj(first + 2 * p, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
            b"<< /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents %d 0 R >>" % (first + 2 * p + 1))
        obj(first + 2 * p + 1, b"<< /Length %d >>\nstream\n" % len(content) + content +
            b"\nendstream")
    xref = f.tell()
    count = first + 2 * pages
    f.write(b"xref\n0 %d\n0000000000 65535 f \n" % count)
    for n in range(1, count):
        f.write(b"%010d 00000 n \n" % offsets[n])
    f.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref))
PY
fi
warm "$PDF"
{
  echo "date:     $(date -u '+%Y-%m-%d %H:%M:%S UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "== $PDF: $(stat -c %s "$PDF") bytes, $PAGES pages; median of $RUNS runs"
  printf '%-34s %9s %9s\n' "" "seconds" "peak MB"
  measure /dev/null "" "$PROGRAM" pdf "$PDF"
  ours=$WALL_NS
  printf '%-34s %9s %9s\n' "ReadPdfText > /dev/null" "$(seconds "$WALL_NS")" "$(megabytes "$RSS_KB")"
  measure /dev/null "" pdftotext "$PDF" /dev/null
  theirs=$WALL_NS
  printf '%-34s %9s %9s\n' "pdftotext FILE /dev/null" "$(seconds "$WALL_NS")" "$(megabytes "$RSS_KB")"
  measure /dev/null "" sh -c "pdftotext '$PDF' - | rg -o '$PATTERN'"
  printf '%-34s %9s %9s\n' "pdftotext FILE - | rg -o PATTERN" "$(seconds "$WALL_NS")" "$(megabytes "$RSS_KB")"
  echo "ratio ReadPdfText / pdftotext: $(ratio "$ours" "$theirs")"
} | tee "$OUT/pdf.txt"
