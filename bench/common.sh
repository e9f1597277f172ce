# shellcheck shell=bash
# shellcheck disable=SC2034 # the results of measure are read by the scripts that source this file
# The opening of every benchmark script, which sources it first:
#
#   set -euo pipefail
#   # shellcheck source=common.sh
#   . "$(dirname "${BASH_SOURCE[0]}")/common.sh"
#
# Sets BENCH (this folder), ROOT, DATA (inputs kept between runs), OUT
# (results), WORK (scratch under OUT; a script may point it elsewhere) and
# LANXI: the release build's lanxi, or BENCH_LANXI to time another build as
# it is. The helpers below also read RUNS, which each script sets.

BENCH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$BENCH/.." && pwd)"
DATA="$BENCH/data"
OUT="$BENCH/out"
WORK="$OUT/work"
LANXI="${BENCH_LANXI:-$ROOT/build/release/cli/lanxi}"

log() { echo "bench: $*" >&2; }
die() { echo "bench: $*" >&2; exit 1; }

# Every argument must be a positive whole number.
require_counts() {
  local number
  for number in "$@"; do
    [[ "$number" =~ ^[1-9][0-9]*$ ]] || die "not a positive whole number: $number"
  done
}

# Installs the Debian packages that are missing, as the project's own set-up
# does (sudo when not root).
install_packages() {
  "$ROOT/scripts/setup.sh" "$@" >&2
}

# build_release [--drivers] TARGET...: builds the targets in the release
# preset; --drivers also configures the drivers of bench/CMakeLists.txt.
build_release() {
  local configure=(cmake --preset release)
  if [ "${1:-}" = --drivers ]; then
    configure+=(-DLANXI_BENCH=ON)
    shift
  fi
  log "building $* (release preset)"
  (cd "$ROOT" && "${configure[@]}" >&2 && cmake --build --preset release -j2 --target "$@" >&2)
}

# Builds lanxi in the release preset, unless BENCH_LANXI names another build.
build_lanxi() {
  if [ -z "${BENCH_LANXI:-}" ]; then build_release lanxi; fi
  [ -x "$LANXI" ] || die "no $LANXI"
}

# build_tool NAME [g++ arguments...]: compiles the standalone bench/NAME.cpp
# into $OUT/NAME when that is missing or older than its source.
build_tool() {
  local name=$1
  shift
  mkdir -p "$OUT"
  if [ ! -x "$OUT/$name" ] || [ "$BENCH/$name.cpp" -nt "$OUT/$name" ]; then
    log "building $name"
    g++ -O2 -std=c++20 -o "$OUT/$name" "$BENCH/$name.cpp" "$@"
  fi
}

# Builds the corpus generator (bench/make_corpus.cpp) into GENERATOR.
build_generator() {
  GENERATOR="$OUT/make_corpus"
  mkdir -p "$DATA" "$WORK"
  build_tool make_corpus
}

# corpus PATH SIZE [make_corpus options...]: makes PATH unless it is already
# there with the right size and newer than the generator's source.
corpus() {
  local path=$1 size=$2
  shift 2
  if [ -f "$path" ] && [ "$(stat -c %s "$path")" = "$size" ] && [ "$path" -nt "$BENCH/make_corpus.cpp" ]; then
    log "reusing $path"
  else
    log "making $path ($size bytes)"
    "$GENERATOR" "$path" "$size" "$@"
  fi
}

warm() { cat "$1" >/dev/null; }

# Results of the last measure call.
WALL_NS=0 RSS_KB=0 ITEMS=-

# measure STDOUT RESULT CMD...: runs CMD RUNS times with its standard output
# in STDOUT; sets WALL_NS to the median wall time, RSS_KB to the highest peak
# resident set size, ITEMS to the line count of RESULT ("-" for none). Both
# files are removed before each run.
measure() {
  local stdout=$1 result=$2
  shift 2
  local timing="$WORK/time.txt" errors="$WORK/stderr.txt"
  local walls=() rss=0 run start end status peak
  for ((run = 1; run <= RUNS; run++)); do
    rm -f "$result"
    [ "$stdout" = /dev/null ] || rm -f "$stdout"
    start=$(date +%s%N)
    status=0
    /usr/bin/time -v -o "$timing" "$@" >"$stdout" 2>"$errors" || status=$?
    end=$(date +%s%N)
    if [ "$status" -ne 0 ]; then
      cat "$errors" >&2
      die "failed (exit status $status): $*"
    fi
    walls+=($((end - start)))
    peak=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$timing")
    if ((peak > rss)); then rss=$peak; fi
  done
  WALL_NS=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p")
  RSS_KB=$rss
  if [ -n "$result" ]; then ITEMS=$(wc -l <"$result"); else ITEMS=-; fi
}

# excel_once BOOK: runs `lanxi excel --out` on BOOK once under
# /usr/bin/time -v (needs WORK and LANXI) and dies unless the run printed its
# summary; prints the file's size, the wall time, the peak resident set in
# KB and the file's reason ("(read)" for none), separated by TABs.
excel_once() {
  local book=$1 status=0 reason
  rm -rf "$WORK/saved" && mkdir -p "$WORK/saved"
  /usr/bin/time -v -o "$WORK/time.txt" "$LANXI" excel --out "$WORK/saved" "$book" \
    >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" || status=$?
  grep -q "保存完毕" "$WORK/stdout.txt" "$WORK/stderr.txt" ||
    die "$book: the run ended without its summary (exit $status)"
  reason="$(sed -n 's/^lanxi: [^:]*: //p' "$WORK/stderr.txt" | head -1)"
  printf '%s\t%s\t%s\t%s\n' "$(stat -c %s "$book")" \
    "$(awk -F': ' '/Elapsed/ { print $2 }' "$WORK/time.txt")" \
    "$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt")" "${reason:-(read)}"
}

seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
mbps() { awk -v bytes="$1" -v ns="$2" 'BEGIN { printf "%.1f", (ns > 0) ? bytes / 1e6 / (ns / 1e9) : 0 }'; }
megabytes() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb * 1024 / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# The date, the machine, and which lanxi is measured.
describe_machine() {
  local cpu
  cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
  echo "date:     $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  echo "machine:  ${cpu:-unknown CPU}, $(nproc) CPUs, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1e6 }' /proc/meminfo) RAM, load $(cut -d' ' -f1-3 /proc/loadavg)"
  local commit dirty=""
  commit=$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)
  if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    dirty=" (with uncommitted changes)"
  fi
  echo "lanxi:    $("$LANXI" --version) at $commit$dirty"
}

# Results of the last paired call.
PAIR_RATIO=0 PAIR_A_NS=0 PAIR_B_NS=0

# paired PAIRS A... -- B...: runs command A and command B one after the
# other PAIRS times, taking turns at going first so that neither always
# meets the caches the other left; sets PAIR_RATIO to the median of the
# pairs' A/B wall-time ratios, PAIR_A_NS and PAIR_B_NS to the median walls.
# A command may be a shell function; its standard output is its own.
paired() {
  local pairs=$1
  shift
  local cmd_a=() cmd_b=() seen=0 arg
  for arg in "$@"; do
    if [ "$seen" = 0 ] && [ "$arg" = -- ]; then seen=1; elif [ "$seen" = 0 ]; then cmd_a+=("$arg"); else cmd_b+=("$arg"); fi
  done
  if [ "$seen" != 1 ] || [ "${#cmd_a[@]}" = 0 ] || [ "${#cmd_b[@]}" = 0 ]; then die "paired: A... -- B..."; fi
  local ratios=() as=() bs=() pair start wa wb
  for ((pair = 1; pair <= pairs; pair++)); do
    if ((pair % 2)); then
      start=$(date +%s%N); "${cmd_a[@]}" || die "failed: ${cmd_a[*]}"; wa=$(($(date +%s%N) - start))
      start=$(date +%s%N); "${cmd_b[@]}" || die "failed: ${cmd_b[*]}"; wb=$(($(date +%s%N) - start))
    else
      start=$(date +%s%N); "${cmd_b[@]}" || die "failed: ${cmd_b[*]}"; wb=$(($(date +%s%N) - start))
      start=$(date +%s%N); "${cmd_a[@]}" || die "failed: ${cmd_a[*]}"; wa=$(($(date +%s%N) - start))
    fi
    as+=("$wa") bs+=("$wb") ratios+=("$(awk -v a="$wa" -v b="$wb" 'BEGIN { printf "%.6f", a / b }')")
  done
  local middle=$(((pairs + 1) / 2))
  PAIR_RATIO=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n "${middle}p")
  PAIR_A_NS=$(printf '%s\n' "${as[@]}" | sort -n | sed -n "${middle}p")
  PAIR_B_NS=$(printf '%s\n' "${bs[@]}" | sort -n | sed -n "${middle}p")
}

# paired_ratio PAIRS LABEL COMMAND_A COMMAND_B: `paired` over two shell
# command lines (output discarded), then one line: the median of the pairs'
# A / B ratios, the median wall times, and the load before the runs.
paired_ratio() {
  local pairs=$1 label=$2 first=$3 second=$4 load
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  log "timing $label ($pairs pairs)"
  paired "$pairs" sh -c "$first >/dev/null" -- sh -c "$second >/dev/null"
  awk -v label="$label" -v r="$PAIR_RATIO" -v a="$PAIR_A_NS" -v b="$PAIR_B_NS" -v n="$pairs" -v load="$load" \
    'BEGIN { printf "%s: %.2fx (median of %d paired ratios; medians %.3f s and %.3f s; load %s)\n", label, r, n, a / 1e9, b / 1e9, load }'
}
