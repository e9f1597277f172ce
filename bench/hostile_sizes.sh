#!/usr/bin/env bash
# Memory of lanxi on inputs of sizes no real list has, and runs that meet the
# system's limits: each must end in bounded memory, with its result or with a
# reason, and never with a file lost to a limit.
#
#   bench/hostile_sizes.sh
#   BENCH_HOSTILE_SIZE=100000000 bench/hostile_sizes.sh     # a quicker run
#
# Environment: BENCH_HOSTILE_SIZE (bytes of the one long line, default
# 500000000), BENCH_LANXI (a lanxi to run instead of building the release
# preset's). The inputs are made in bench/out/work/hostile and removed after;
# the summary goes to bench/out/hostile_sizes.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SIZE="${BENCH_HOSTILE_SIZE:-500000000}"
[ $# -eq 0 ] || die "usage: bench/hostile_sizes.sh (settings in the environment)"
require_counts "$SIZE"
install_packages time
build_lanxi

HERE="$WORK/hostile"
rm -rf "$HERE" && mkdir -p "$HERE"
trap 'rm -rf "$HERE"' EXIT

# once LABEL LIMITS COMMAND...: runs COMMAND in a shell with the ulimit
# settings LIMITS (may be empty) under /usr/bin/time -v; prints a line with
# the exit status, the peak resident set, the wall time and the first line
# of standard error.
once() {
  local label=$1 limits=$2
  shift 2
  local status=0
  /usr/bin/time -v -o "$HERE/time.txt" bash -c "$limits"' "$@" >"'"$HERE"'/out.txt" 2>"'"$HERE"'/err.txt"' \
    bash "$@" || status=$?
  printf '%-44s exit %3s  peak %8s MB  %8s  %s\n' "$label" "$status" \
    "$(megabytes "$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$HERE/time.txt")")" \
    "$(awk -F': ' '/Elapsed/ { print $2 }' "$HERE/time.txt")" \
    "$(head -c 160 "$HERE/err.txt" | head -1)"
}

# piped NAME: the command that pipes the input NAME into `lanxi email -`.
piped() { printf 'set -o pipefail; cat %q | %q email -' "$HERE/$1" "$LANXI"; }

log "making the inputs"
# A local part of SIZE bytes, then an address that is fine.
{ head -c "$SIZE" /dev/zero | tr '\0' 'x'; printf '@host.cn\r\nok@fine.cn\r\n'; } >"$HERE/local.txt"
# One line of SIZE bytes among short ones.
{ printf 'b\r\n'; head -c "$SIZE" /dev/zero | tr '\0' 'a'; printf '\r\nc\r\n'; } >"$HERE/line.txt"
# A local part just under the limit of one, read again from a pipe.
{ head -c 1000000 /dev/zero | tr '\0' 'y'; printf '@host.cn\r\n'; } >"$HERE/near.txt"
# Local parts of 75 bytes across every read boundary.
for ((i = 0; i < 20000; i++)); do
  printf '%s%05d@host%d.cn\n' xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx "$i" $((i % 7))
done >"$HERE/crossing.txt"
# Many small files.
mkdir -p "$HERE/many" "$HERE/out"
for ((i = 0; i < 3000; i++)); do echo "a$i@example.com" >"$HERE/many/f$i.txt"; done

{
  echo "lanxi on hostile sizes and system limits (line of $SIZE bytes)"
  describe_machine
  echo
  once "email, one local part (file)" "" "$LANXI" email "$HERE/local.txt"
  once "email, one local part (pipe)" "" bash -c "$(piped local.txt)"
  once "email, 1 MB local part (pipe)" "" bash -c "$(piped near.txt) | wc -c"
  echo "  (printed $(cat "$HERE/out.txt") bytes)"
  once "email, 20000 crossing local parts (pipe)" "" bash -c "$(piped crossing.txt) | wc -l"
  echo "  (printed $(cat "$HERE/out.txt") addresses)"
  once "merge --memory 16M, one long line" "" "$LANXI" merge --memory 16M --output "$HERE/m.txt" "$HERE/line.txt"
  once "merge --memory 16M, short lines only" "" "$LANXI" merge --memory 16M --output "$HERE/m.txt" "$HERE/crossing.txt"
  once "scan 3000 files, -j 64, ulimit -n 1024" "ulimit -n 1024;" "$LANXI" scan --mode email -j 64 --out "$HERE/out" "$HERE/many"
  echo "  ($(find "$HERE/out" -type f | wc -l) results: $(cat "$HERE/out.txt"))"
  rm -rf "$HERE/out" && mkdir "$HERE/out"
  once "scan 3000 files, -j 1, ulimit -n 16" "ulimit -n 16;" "$LANXI" scan --mode email -j 1 --out "$HERE/out" "$HERE/many"
  echo "  ($(find "$HERE/out" -type f | wc -l) results: $(cat "$HERE/out.txt"))"
  rm -rf "$HERE/out" && mkdir "$HERE/out"
  once "scan 3000 files, -j 16, ulimit -v 400000" "ulimit -v 400000;" "$LANXI" scan --mode email -j 16 --out "$HERE/out" "$HERE/many"
  echo "  ($(find "$HERE/out" -type f | wc -l) results: $(cat "$HERE/out.txt"))"
  echo
  echo "Targets: every run in bounded memory (well under 128 MB for e-mail; the merge"
  echo "within its --memory and a small constant), a long line refused with its reason,"
  echo "all 3000 results under the limits (no abort for want of threads). MB = 10^6 bytes."
} | tee "$OUT/hostile_sizes.txt"
