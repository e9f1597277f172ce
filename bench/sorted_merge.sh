#!/usr/bin/env bash
# The last step of a spread merge, and the cost of spreading a harvest.
#
#   bench/sorted_merge.sh          both parts
#   bench/sorted_merge.sh merge    lanxi merge --sorted of 8 sorted shards
#                                  against LC_ALL=C sort -m -u, in pairs
#   bench/sorted_merge.sh spread   a harvest of 2,000 small files over two
#                                  ssh hosts against one local lanxi -j 1
#
# Environment: BENCH_SHARD_LINES (default 1000000: the lines of each list
# before its merge drops its repeated lines), BENCH_PAIRS (default 11),
# BENCH_FILES (default 2000), BENCH_TRANSFER_FILES (default 100: parallel's
# --transferfile sends each file with an rsync of its own, too slow for
# thousands), BENCH_RUNS (default 3, for the spread part).
# The spread part needs root and network namespaces (tests/cli/ssh_hosts_lib.sh);
# both hosts run on this machine's CPUs, so it measures what spreading
# costs per file (ssh, rsync, the results brought back), not what more
# machines gain. Shards are kept in bench/data/; results go to
# bench/out/sorted_merge.txt.
set -euo pipefail

# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PART="${1:-all}"
SHARD_LINES="${BENCH_SHARD_LINES:-1000000}"
PAIRS="${BENCH_PAIRS:-11}"
FILES="${BENCH_FILES:-2000}"
TRANSFER_FILES="${BENCH_TRANSFER_FILES:-100}"
RUNS="${BENCH_RUNS:-3}"
SHARDS=8
LOCALE=zh_CN.UTF-8
require_counts "$SHARD_LINES" "$PAIRS" "$FILES" "$TRANSFER_FILES" "$RUNS"
RESULTS="$OUT/sorted_merge.txt"

install_packages time parallel rsync openssh-server openssh-client iproute2
build_lanxi
build_tool make_lines
mkdir -p "$DATA" "$WORK"
median() { sort -g | sed -n "$(((PAIRS + 1) / 2))p"; }

merge_part() {
  local i list shards=() sorted=()
  for ((i = 1; i <= SHARDS; i++)); do
    list="$DATA/shard-$SHARD_LINES-$i"
    if [ ! -f "$list.lanxi" ] || [ "$list.lanxi" -ot "$BENCH/make_lines.cpp" ]; then
      log "making shard $i of $SHARDS ($SHARD_LINES lines)"
      "$OUT/make_lines" "$list.list" "$SHARD_LINES" --seed "$i" 2>/dev/null
      LC_ALL=$LOCALE "$LANXI" merge --output "$list.lanxi" "$list.list" >/dev/null
      # The same lines sorted for sort -m: bytes, as C orders them.
      LC_ALL=C sort -u -o "$list.c" "$list.list"
      rm -f "$list.list"
    fi
    shards+=("$list.lanxi")
    sorted+=("$list.c")
  done
  local lines bytes
  lines=$(cat "${shards[@]}" | wc -l)
  bytes=$(cat "${shards[@]}" | wc -c)
  log "$PAIRS pairs over $lines lines ($bytes bytes) in $SHARDS shards"
  local pair start end lanxi_ns sort_ns rss=0 peak ratios=() lanxis=() sorts=()
  for ((pair = 1; pair <= PAIRS; pair++)); do
    cat "${shards[@]}" "${sorted[@]}" >/dev/null
    start=$(date +%s%N)
    LC_ALL=$LOCALE /usr/bin/time -v -o "$WORK/time.txt" "$LANXI" merge --sorted \
      --output "$WORK/sorted.txt" "${shards[@]}" >/dev/null
    end=$(date +%s%N)
    lanxi_ns=$((end - start))
    peak=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt")
    if ((peak > rss)); then rss=$peak; fi
    start=$(date +%s%N)
    LC_ALL=C sort -m -u -o "$WORK/sort.txt" "${sorted[@]}"
    end=$(date +%s%N)
    sort_ns=$((end - start))
    lanxis+=("$lanxi_ns")
    sorts+=("$sort_ns")
    ratios+=("$(ratio "$lanxi_ns" "$sort_ns")")
  done
  {
    echo "merge --sorted: $SHARDS shards of $SHARD_LINES-line lists ($lines lines, $bytes bytes), $PAIRS pairs"
    echo "  lanxi merge --sorted: median $(seconds "$(printf '%s\n' "${lanxis[@]}" | median)") s, peak $(megabytes "$rss") MB"
    echo "  LC_ALL=C sort -m -u:  median $(seconds "$(printf '%s\n' "${sorts[@]}" | median)") s"
    echo "  ratio of each pair:   ${ratios[*]}"
    echo "  median ratio:         $(printf '%s\n' "${ratios[@]}" | median) (target <= 1.2; memory target < 64 MB)"
    echo "  lines written:        lanxi $(wc -l <"$WORK/sorted.txt"), sort $(wc -l <"$WORK/sort.txt")"
  } | tee -a "$RESULTS"
}

# spread_run NAME FILES CMD...: runs CMD (reading NUL-ended names of the first
# FILES inputs) RUNS times, checks that every result came back, and sets
# SPREAD_NS to the median wall time.
spread_run() {
  local name=$1 files=$2 run start end walls=()
  shift 2
  for ((run = 1; run <= RUNS; run++)); do
    rm -rf local lists/*.txt && mkdir local
    start=$(date +%s%N)
    head -z -n "$files" names | "$@"
    end=$(date +%s%N)
    walls+=($((end - start)))
    [ "$(find lists local -name '*.txt' | wc -l)" -eq "$files" ] || die "$name: results missing"
  done
  SPREAD_NS=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p")
}

per_file() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.3f", (a - b) / n / 1e6 }'; }

spread_part() {
  # shellcheck source=../tests/cli/ssh_hosts_lib.sh
  . "$ROOT/tests/cli/ssh_hosts_lib.sh"
  start_ssh_hosts /usr/sbin/sshd
  cd "$work"
  mkdir -p lists local
  local i
  for ((i = 1; i <= FILES; i++)); do
    printf 'Li%d@Example.com 1381234%04d\r\nwang#example.org 客户 %d\n' "$i" "$((i % 10000))" "$i" \
      >"lists/l$i.dat"
  done
  find lists -name '*.dat' -print0 >names
  # The other way to send files: a batch per host in one tar over one ssh
  # call, the batch's results back in another. The script is a program, reachable as
  # lanxi is; the data goes over ssh. The batch is kept in memory (/dev/shm),
  # as README says: removing it from a disk mounted with discard costs more
  # than the work.
  cat >batch.sh <<BATCH
#!/bin/sh
dir=\$(mktemp -d -p /dev/shm) && cd "\$dir" && tar xf - && "$LANXI" email -j 1 -q --out lists "\$@"
tar cf - lists/*.txt
cd / && rm -rf "\$dir"
BATCH
  local transfer=$((TRANSFER_FILES < FILES ? TRANSFER_FILES : FILES))
  log "timing $RUNS runs of each over $FILES files ($transfer for --transferfile)"
  spread_run local "$FILES" xargs -0 "$LANXI" email -j 1 -q --out local
  local one=$SPREAD_NS
  spread_run tar "$FILES" parallel --will-cite -0 -X -n $(((FILES + 1) / 2)) -j 2 \
    "tar cf - {} | $ssh_command h{%} sh $work/batch.sh {} | tar xf -"
  local tar=$SPREAD_NS
  spread_run local "$transfer" xargs -0 "$LANXI" email -j 1 -q --out local
  local one_few=$SPREAD_NS
  spread_run transferfile "$transfer" parallel --will-cite -0 -X --ssh "$ssh_command" \
    -S 1/h1,1/h2 --transferfile '{}' --return '{.}.txt' --cleanup \
    "$LANXI" email -j 1 -q --out lists '{}'
  local two_few=$SPREAD_NS
  {
    echo "spread harvest: two ssh hosts on this machine (they share its CPUs: this is the cost"
    echo "of spreading, not the gain of more machines), $RUNS runs each, medians"
    echo "  $FILES files, local lanxi email -j 1:           $(seconds "$one") s"
    echo "  $FILES files, a batch per host, tar over ssh:   $(seconds "$tar") s"
    echo "    cost of spreading per file: $(per_file "$tar" "$one" "$FILES") ms (target < 2 ms)"
    echo "  $transfer files, local lanxi email -j 1:            $(seconds "$one_few") s"
    echo "  $transfer files, parallel -X --transferfile:        $(seconds "$two_few") s"
    echo "    cost of spreading per file: $(per_file "$two_few" "$one_few" "$transfer") ms (target < 2 ms)"
  } | tee -a "$RESULTS"
}

describe_machine | tee -a "$RESULTS"
case "$PART" in
  merge) merge_part ;;
  spread) spread_part ;;
  all)
    merge_part
    spread_part
    ;;
  *) die "unknown part: $PART (merge, spread or all)" ;;
esac
