#!/usr/bin/env bash
# A merge larger than its memory next to C-locale sort in the same memory:
# `lanxi merge --memory 64M` of a GBK list of about 256 MB against
# `LC_ALL=C sort -u -S 64M` of its UTF-8 copy, in alternating pairs.
#
#   bench/merge_spill.sh
#   MERGE_LINES=23000000 bench/merge_spill.sh      about 400 MB
#
# Environment: MERGE_LINES (default 14700000), MERGE_MEMORY (default 64M),
# BENCH_PAIRS (default 10). Checks once that the merge in runs writes what
# the merge in memory writes, and notes lanxi's peak resident set. The
# result goes to bench/out/merge_spill.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

LINES="${MERGE_LINES:-14700000}"
MEMORY="${MERGE_MEMORY:-64M}"
PAIRS="${BENCH_PAIRS:-10}"
require_counts "$LINES" "$PAIRS"
install_packages time libc-bin

build_lanxi
mkdir -p "$DATA" "$WORK"
build_tool make_lines
gbk="$DATA/lines-$LINES.gbk.txt"
utf8="$DATA/lines-$LINES.utf8.txt"
if [ ! -f "$utf8" ] || [ "$gbk" -ot "$BENCH/make_lines.cpp" ]; then
  log "making $gbk"
  "$OUT/make_lines" "$gbk" "$LINES"
  iconv -f GBK -t UTF-8 "$gbk" >"$utf8"
fi
warm "$gbk"
warm "$utf8"

/usr/bin/time -f '%M' -o "$WORK/rss.txt" "$LANXI" merge --memory "$MEMORY" --output "$WORK/runs.txt" "$gbk" >/dev/null
"$LANXI" merge --memory 64G --output "$WORK/memory.txt" "$gbk" >/dev/null
cmp -s "$WORK/runs.txt" "$WORK/memory.txt" || die "the merge in runs differs from the merge in memory"
rm -f "$WORK/memory.txt"

report="$OUT/merge_spill.txt"
{
  describe_machine
  echo "input:    $(stat -c %s "$gbk") bytes, $LINES lines; lanxi peak RSS $(megabytes "$(cat "$WORK/rss.txt")") MB at --memory $MEMORY"
  paired_ratio "$PAIRS" "lanxi merge --memory $MEMORY / LC_ALL=C sort -u -S $MEMORY" \
    "'$LANXI' merge --memory $MEMORY --output '$WORK/runs.txt' '$gbk'" \
    "LC_ALL=C sort -u -S $MEMORY '$utf8' > '$WORK/sorted.txt'"
  echo "repeat:   bench/merge_spill.sh (target <= 1.2x)"
} | tee "$report"
