#!/usr/bin/env bash
# One large text file on every core: `lanxi email` and `lanxi mobile` with
# `--out DIR` on a 512 MiB code page 936 file and on the same text as UTF-8,
# each in alternating pairs with `cat FILE > /dev/null` (the floor: reading
# the file from the page cache); prints the median of the pairs' ratios.
# Both files are made here (bench/make_corpus.cpp, then iconv) and kept in
# bench/data/.
#
#   bench/big_text.sh                          # 11 pairs each
#   BENCH_PAIRS=21 bench/big_text.sh
#   BENCH_TEXT_SIZE=100000000 bench/big_text.sh   # a quick run
#   BENCH_JOBS=1 bench/big_text.sh             # one thread (-j 1), for the difference
#   BENCH_LANXI=/tmp/old/lanxi bench/big_text.sh  # another build, not rebuilt
#
# Results go to bench/out/big_text.txt.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SIZE="${BENCH_TEXT_SIZE:-536870912}"
PAIRS="${BENCH_PAIRS:-11}"
JOBS="${BENCH_JOBS:-}"
require_counts "$SIZE" "$PAIRS"
[ -z "$JOBS" ] || require_counts "$JOBS"
((PAIRS >= 10)) || die "BENCH_PAIRS: at least 10 pairs"

install_packages g++ cmake ninja-build pkg-config
build_lanxi
build_generator

gbk="$DATA/big-text-$SIZE.gbk.txt"
utf8="$DATA/big-text-$SIZE.utf8.txt"
corpus "$gbk" "$SIZE"
if [ ! -f "$utf8" ] || [ "$(stat -c %s "$utf8")" != "$SIZE" ] || [ "$gbk" -nt "$utf8" ]; then
  log "making $utf8"
  # The converted text is longer: its first SIZE bytes are kept.
  # (iconv, cut short, ends by SIGPIPE: its status is not the script's.)
  head -c "$SIZE" <(iconv -f GBK -t UTF-8 "$gbk") >"$utf8"
fi

saved="$WORK/big_text"
mkdir -p "$saved"
jobs=()
[ -z "$JOBS" ] || jobs=(-j "$JOBS")

floor() { cat "$1" >/dev/null; }
harvest() {
  rm -f "$saved"/*
  "$LANXI" "$1" -q "${jobs[@]}" --out "$saved" "$2"
}

# The start-up alone (loading the program and its libraries), timed as
# often as the pairs: taken off lanxi's wall for the ratio without it.
startups=()
for ((run = 1; run <= PAIRS; run++)); do
  start=$(date +%s%N)
  "$LANXI" --version >/dev/null
  startups+=($(($(date +%s%N) - start)))
done
STARTUP_NS=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n "$(((PAIRS + 1) / 2))p")

rows=()
for file in "$gbk" "$utf8"; do
  warm "$file"
  for mode in email mobile; do
    log "pairing lanxi $mode with cat on $(basename "$file") ($PAIRS pairs)"
    paired "$PAIRS" harvest "$mode" "$file" -- floor "$file"
    items=$(cat "$saved"/* | wc -l)
    # One more run for the processor time that both cores spent.
    rm -f "$saved"/*
    /usr/bin/time -f '%U %S' -o "$WORK/cpu.txt" "$LANXI" "$mode" -q "${jobs[@]}" --out "$saved" "$file"
    cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$WORK/cpu.txt")
    rows+=("$(printf '%-8s %-7s %9s %9s %7sx %7sx %8s %8s' "$(basename "$file" | cut -d. -f2)" "$mode" \
      "$(seconds "$PAIR_A_NS")" "$(seconds "$PAIR_B_NS")" "$(printf '%.2f' "$PAIR_RATIO")" \
      "$(ratio $((PAIR_A_NS - STARTUP_NS)) "$PAIR_B_NS")" "$cpu" "$items")")
  done
done

{
  echo "one large text file: $SIZE bytes, lanxi ${jobs[*]:-(default -j)} against cat"
  describe_machine
  echo
  printf '%-8s %-7s %9s %9s %8s %8s %8s %8s\n' "text" "mode" "lanxi s" "cat s" "ratio" "no start" "cpu s" "items"
  printf '%-8s %-7s %9s %9s %8s %8s %8s %8s\n' "----" "----" "-------" "-----" "-----" "--------" "-----" "-----"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Walls: medians of $PAIRS pairs; ratio: the median of the pairs' lanxi/cat ratios."
  echo "No start: (lanxi's median wall - the median wall of lanxi --version, $(seconds "$STARTUP_NS") s) / cat's."
  echo "Cpu: user + system seconds of one more lanxi run, all threads."
  echo "Commands: lanxi MODE -q --out DIR FILE (DIR emptied first);  cat FILE > /dev/null"
} | tee "$OUT/big_text.txt"
