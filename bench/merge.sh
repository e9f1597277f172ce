#!/usr/bin/env bash
# The merge next to GNU sort on the same lines.
#
#   bench/merge.sh              1,000,000 and 10,000,000 lines
#   BENCH_LINES="200000" bench/merge.sh     other sizes (lines, space-separated)
#   BENCH_LINES="" BENCH_BIG_LINES=23000000 BENCH_MEMORY=64M bench/merge.sh
#                               a merge larger than its memory (about 400 MB)
#   BENCH_LINES="" BENCH_BIG_LINES=230000000 BENCH_MEMORY=512M BENCH_RUNS=1 bench/merge.sh
#                               4 GB in 512 MiB (takes an hour: the locale sort)
#
# Environment: BENCH_LINES (default "1000000 10000000"), BENCH_RUNS (default 3;
# the locale-aware sort of the largest size runs once, it takes minutes).
# Inputs are made by bench/make_lines.cpp in GBK and converted to UTF-8 (for
# sort, and for lanxi's UTF-8 row: the same lines, which must give the same
# count); they are kept in bench/data/. Results go to bench/out/merge.txt.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

GENERATOR="$OUT/make_lines"
LINES="${BENCH_LINES-1000000 10000000}"
RUNS="${BENCH_RUNS:-3}"
# Merges larger than --memory: lines (space-separated; empty: none), the memory.
BIG_LINES="${BENCH_BIG_LINES:-}"
MEMORY="${BENCH_MEMORY:-512M}"
LOCALE=zh_CN.UTF-8

# shellcheck disable=SC2086 # LINES is a list of counts
require_counts "$RUNS" $LINES $BIG_LINES

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
install_packages time libc-bin locales

# The locale GNU sort needs; Debian's `locales` ships its sources.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  log "generating the $LOCALE locale"
  $SUDO localedef -i zh_CN -f UTF-8 "$LOCALE"
fi

log "building lanxi (release) and make_lines"
(cd "$ROOT" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target lanxi >&2)
mkdir -p "$DATA" "$WORK"
if [ ! -x "$GENERATOR" ] || [ "$BENCH/make_lines.cpp" -nt "$GENERATOR" ]; then
  g++ -O2 -std=c++20 -o "$GENERATOR" "$BENCH/make_lines.cpp"
fi

# measure LABEL RUNS OUTPUT CMD...: median wall seconds and highest peak RSS (KB) into WALL, RSS.
measure() {
  local label=$1 runs=$2 output=$3
  shift 3
  local walls=() rss=0 run peak
  log "timing $label ($runs runs)"
  for ((run = 1; run <= runs; run++)); do
    rm -f "$output"
    /usr/bin/time -f '%e %M' -o "$WORK/time.txt" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" ||
      { cat "$WORK/stderr.txt" >&2; die "failed: $*"; }
    walls+=("$(cut -d' ' -f1 "$WORK/time.txt")")
    peak=$(cut -d' ' -f2 "$WORK/time.txt")
    if ((peak > rss)); then rss=$peak; fi
  done
  WALL=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  RSS=$rss
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb * 1024 / 1e6 }'; }

report="$OUT/merge.txt"
{
  echo "lanxi merge benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "sort:    $(sort --version | head -n 1); runs: $RUNS (locale-aware sort of 10,000,000 lines: 1), median wall time"
  echo
  printf '%-10s %-22s %9s %12s %10s %8s\n' lines command "wall s" "peak RSS MB" "RSS/input" lines-out
} >"$report"

# make_inputs N: the GBK lines and their UTF-8 copy, into gbk and utf8.
make_inputs() {
  gbk="$DATA/lines-$1.gbk.txt"
  utf8="$DATA/lines-$1.utf8.txt"
  if [ ! -f "$gbk" ] || [ "$gbk" -ot "$BENCH/make_lines.cpp" ]; then
    log "making $gbk"
    "$GENERATOR" "$gbk" "$1"
    iconv -f GBK -t UTF-8 "$gbk" >"$utf8"
  fi
  cat "$gbk" "$utf8" >/dev/null
}

for n in $LINES; do
  make_inputs "$n"
  size=$(stat -c %s "$gbk")
  zhRuns=$RUNS
  if ((n >= 5000000)); then zhRuns=1; fi

  measure "lanxi merge, $n lines" "$RUNS" "$WORK/lanxi.txt" "$LANXI" merge --output "$WORK/lanxi.txt" "$gbk"
  lanxiWall=$WALL lanxiRss=$RSS lanxiLines=$(wc -l <"$WORK/lanxi.txt")
  measure "lanxi merge (UTF-8), $n lines" "$RUNS" "$WORK/lanxi-utf8.txt" "$LANXI" merge --output "$WORK/lanxi-utf8.txt" "$utf8"
  utf8Wall=$WALL utf8Rss=$RSS utf8Lines=$(wc -l <"$WORK/lanxi-utf8.txt")
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  measure "LC_ALL=$LOCALE sort -f -u, $n lines" "$zhRuns" "$WORK/zh.txt" sh -c 'LC_ALL='"$LOCALE"' sort -f -u "$1" >"$2"' sh "$utf8" "$WORK/zh.txt"
  zhWall=$WALL zhRss=$RSS zhLines=$(wc -l <"$WORK/zh.txt")
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  measure "LC_ALL=C sort -u, $n lines" "$RUNS" "$WORK/c.txt" sh -c 'LC_ALL=C sort -u "$1" >"$2"' sh "$utf8" "$WORK/c.txt"
  cWall=$WALL cRss=$RSS cLines=$(wc -l <"$WORK/c.txt")

  {
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "lanxi merge" "$lanxiWall" "$(mb "$lanxiRss")" "$(ratio "$((lanxiRss * 1024))" "$size")" "$lanxiLines"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "lanxi merge (UTF-8)" "$utf8Wall" "$(mb "$utf8Rss")" "$(ratio "$((utf8Rss * 1024))" "$(stat -c %s "$utf8")")" "$utf8Lines"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "sort -f -u ($LOCALE)" "$zhWall" "$(mb "$zhRss")" "$(ratio "$((zhRss * 1024))" "$size")" "$zhLines"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "sort -u (C)" "$cWall" "$(mb "$cRss")" "$(ratio "$((cRss * 1024))" "$size")" "$cLines"
    echo "           input $(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1e6 }') MB; locale sort / lanxi: $(ratio "$zhWall" "$lanxiWall")x; lanxi / C sort: $(ratio "$lanxiWall" "$cWall")x"
  } >>"$report"
done

if [ -n "$BIG_LINES" ]; then
  {
    echo
    echo "larger than memory: --memory $MEMORY for lanxi, -S $MEMORY for sort"
    printf '%-10s %-22s %9s %12s %10s %8s\n' lines command "wall s" "peak RSS MB" "RSS/input" lines-out
  } >>"$report"
fi
for n in $BIG_LINES; do
  make_inputs "$n"
  size=$(stat -c %s "$gbk")
  measure "lanxi merge --memory $MEMORY, $n lines" "$RUNS" "$WORK/big.txt" "$LANXI" merge --memory "$MEMORY" --output "$WORK/big.txt" "$gbk"
  bigWall=$WALL bigRss=$RSS bigLines=$(wc -l <"$WORK/big.txt")
  measure "lanxi merge in memory, $n lines" 1 "$WORK/lanxi.txt" "$LANXI" merge --memory 64G --output "$WORK/lanxi.txt" "$gbk"
  memWall=$WALL memRss=$RSS
  cmp -s "$WORK/big.txt" "$WORK/lanxi.txt" || die "the merge in runs differs from the merge in memory ($n lines)"
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  measure "LC_ALL=C sort -u -S $MEMORY, $n lines" "$RUNS" "$WORK/c.txt" sh -c 'LC_ALL=C sort -u -S "$3" "$1" >"$2"' sh "$utf8" "$WORK/c.txt" "$MEMORY"
  cWall=$WALL cRss=$RSS cLines=$(wc -l <"$WORK/c.txt")
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  measure "LC_ALL=$LOCALE sort -f -u -S $MEMORY, $n lines" 1 "$WORK/zh.txt" sh -c 'LC_ALL='"$LOCALE"' sort -f -u -S "$3" "$1" >"$2"' sh "$utf8" "$WORK/zh.txt" "$MEMORY"
  zhWall=$WALL zhRss=$RSS zhLines=$(wc -l <"$WORK/zh.txt")
  {
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "lanxi merge --memory" "$bigWall" "$(mb "$bigRss")" "$(ratio "$((bigRss * 1024))" "$size")" "$bigLines"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "lanxi merge in memory" "$memWall" "$(mb "$memRss")" "$(ratio "$((memRss * 1024))" "$size")" "same"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "sort -u -S (C)" "$cWall" "$(mb "$cRss")" "$(ratio "$((cRss * 1024))" "$size")" "$cLines"
    printf '%-10s %-22s %9s %12s %10s %8s\n' "$n" "sort -f -u -S ($LOCALE)" "$zhWall" "$(mb "$zhRss")" "$(ratio "$((zhRss * 1024))" "$size")" "$zhLines"
    echo "           input $(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1e6 }') MB; lanxi in runs / C sort: $(ratio "$bigWall" "$cWall")x (target <= 1.5x);" \
      "lanxi in runs / locale sort: $(ratio "$bigWall" "$zhWall")x (target <= 0.33x)"
  } >>"$report"
done
cat "$report"
