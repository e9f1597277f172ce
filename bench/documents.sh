#!/usr/bin/env bash
# lanxi on documents: a .docx next to what a user would run instead
# (`unzip -p FILE word/document.xml | rg -o PATTERN`), a folder of mixed
# documents with -j 2 next to -j 1, and the peak memory on a .docx of one
# huge paragraph.
#
#   bench/documents.sh
#   BENCH_DOCX_TEXT=20000000 BENCH_PARAGRAPH=100000000 BENCH_RUNS=1 bench/documents.sh   # quick
#
# Environment: BENCH_DOCX_TEXT (bytes of corpus text in the .docx, default
# 200000000), BENCH_PARAGRAPH (bytes of the one paragraph, default
# 500000000), BENCH_MIXED (documents in the folder, default 2000),
# BENCH_RUNS (default 3), BENCH_LANXI (a lanxi to time instead of building
# the release preset's). Documents are made by bench/make_documents.py from
# the corpus of bench/run.sh (made in GBK, turned into UTF-8 with iconv) and
# kept in bench/data/. The summary goes to bench/out/documents.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

TEXT_SIZE="${BENCH_DOCX_TEXT:-200000000}"
PARAGRAPH="${BENCH_PARAGRAPH:-500000000}"
MIXED="${BENCH_MIXED:-2000}"
RUNS="${BENCH_RUNS:-3}"
EMAIL_PATTERN='[a-z0-9._&-]+[@#][a-z0-9._&-]+'

[ $# -eq 0 ] || die "usage: bench/documents.sh (settings in the environment)"
require_counts "$TEXT_SIZE" "$PARAGRAPH" "$MIXED" "$RUNS"
install_packages time g++ cmake ninja-build unzip ripgrep

build_lanxi
build_generator

text="$DATA/corpus-$TEXT_SIZE.txt"
utf8="$DATA/corpus-$TEXT_SIZE-utf8.txt"
docx="$DATA/corpus-$TEXT_SIZE.docx"
huge="$DATA/paragraph-$PARAGRAPH.docx"
mixed="$DATA/mixed-$MIXED"
corpus "$text" "$TEXT_SIZE"
if [ ! -f "$docx" ] || [ "$text" -nt "$docx" ] || [ "$BENCH/make_documents.py" -nt "$docx" ]; then
  log "making $docx"
  iconv -c -f GBK -t UTF-8 "$text" >"$utf8"
  /usr/bin/python3 "$BENCH/make_documents.py" docx "$utf8" "$docx"
fi
if [ ! -f "$huge" ] || [ "$BENCH/make_documents.py" -nt "$huge" ]; then
  log "making $huge"
  /usr/bin/python3 "$BENCH/make_documents.py" paragraph "$huge" "$PARAGRAPH"
fi
if [ ! -d "$mixed" ] || [ "$BENCH/make_documents.py" -nt "$mixed" ]; then
  log "making $mixed"
  rm -rf "$mixed"
  /usr/bin/python3 "$BENCH/make_documents.py" mixed "$mixed" "$MIXED"
fi
warm "$docx"
mkdir -p "$WORK/documents"

log "timing lanxi email on $(basename "$docx") ($RUNS runs)"
measure "$WORK/documents.out" "$WORK/documents/$(basename "${docx%.docx}").txt" \
  "$LANXI" email --out "$WORK/documents" "$docx"
lanxi_docx=$WALL_NS lanxi_docx_rss=$RSS_KB lanxi_docx_items=$ITEMS
log "timing unzip -p | rg -o ($RUNS runs)"
measure "$WORK/rg.out" "" bash -c "unzip -p '$docx' word/document.xml | rg -o '$EMAIL_PATTERN'"
rg_docx=$WALL_NS

log "timing lanxi email on $(basename "$huge") ($RUNS runs)"
measure "$WORK/documents.out" "$WORK/documents/$(basename "${huge%.docx}").txt" \
  "$LANXI" email --out "$WORK/documents" "$huge"
huge_wall=$WALL_NS huge_rss=$RSS_KB

walls=()
for jobs in 1 2; do
  rm -rf "$WORK/mixed" && mkdir -p "$WORK/mixed"
  log "timing lanxi scan --documents -j $jobs over $MIXED documents ($RUNS runs)"
  measure "$WORK/mixed.out" "" "$LANXI" scan --mode email --documents -j "$jobs" \
    --out "$WORK/mixed" "$mixed"
  walls+=("$WALL_NS")
done

{
  echo "lanxi on documents"
  describe_machine
  [ -z "${BENCH_LANXI:-}" ] || echo "binary:   $LANXI (BENCH_LANXI)"
  rg_version=$(rg --version) unzip_version=$(unzip -v)
  rg_version=${rg_version%%$'\n'*} unzip_version=${unzip_version%%$'\n'*}
  echo "tools:    $rg_version, $(cut -d' ' -f1-2 <<<"$unzip_version")"
  echo "runs:     $RUNS, median wall time, highest peak resident set"
  echo
  echo "$(basename "$docx") ($(stat -c %s "$docx") bytes, $(stat -c %s "$utf8") bytes of text):"
  echo "  lanxi email --out DIR FILE              $(seconds "$lanxi_docx") s, $(megabytes "$lanxi_docx_rss") MB, $lanxi_docx_items items"
  echo "  unzip -p FILE word/document.xml | rg -o $(seconds "$rg_docx") s"
  echo "  lanxi / unzip|rg:                       $(ratio "$lanxi_docx" "$rg_docx") (target <= 1.2)"
  echo "$(basename "$huge") (one paragraph of $PARAGRAPH bytes):"
  echo "  lanxi email:                            $(seconds "$huge_wall") s, peak $(megabytes "$huge_rss") MB (target < 128 MB)"
  echo "$MIXED mixed documents (docx, pptx, odt, UTF-16 and UTF-8 text), lanxi scan --documents:"
  echo "  -j 1: $(seconds "${walls[0]}") s, -j 2: $(seconds "${walls[1]}") s, ratio $(ratio "${walls[1]}" "${walls[0]}") (target <= 0.6)"
  echo "MB = 10^6 bytes."
} | tee "$OUT/documents.txt"
