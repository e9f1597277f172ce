#!/usr/bin/env bash
# The window program on a virtual X display (xvfb-run -a):
#   1. start-up: process start to the main window mapped, and resident memory
#      when idle two seconds later (bench/gui_startup.py);
#   2. runs over many small files in Email mode through the window: paints
#      between files, wall time, processor time inside the pauses
#      (bench/gui_run.cpp, built as lanxi_gui_bench);
#   3. the window's directory walk against `find DIR -type f`;
#   4. a large text read on the work thread: how soon the window answers a
#      click meanwhile, the longest its own thread is busy, and how soon
#      Stop ends the file (BENCH_GUI_BIG_MB, default 2048).
#
#   bench/gui.sh [startup|run|walk|bigfile|all]      (default: all)
#
# Environment: BENCH_GUI_STARTS (counted starts, default 10), BENCH_RUNS
# (repetitions of the run and walk measurements, default 3), BENCH_SCAN_TOP /
# BENCH_SCAN_SUB / BENCH_SCAN_FILES (the tree, as in scan.sh),
# BENCH_GUI_ROUND_MS (default 50: the walk is also measured with its message
# rounds limited to one every so many milliseconds). Results go to
# bench/out/gui.txt; raw figures to bench/out/gui-*.txt.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# shellcheck source=scan_tree.sh
. "$BENCH/scan_tree.sh"

BUILD="$ROOT/build/release"
GUI="$BUILD/ui/lanxi-gui"
DRIVER="$BUILD/bench/lanxi_gui_bench"
WHAT="${1:-all}"
STARTS="${BENCH_GUI_STARTS:-10}"
RUNS="${BENCH_RUNS:-3}"
TOP="${BENCH_SCAN_TOP:-20}"
SUB="${BENCH_SCAN_SUB:-1000}"
FILES="${BENCH_SCAN_FILES:-10}"
ROUND_MS="${BENCH_GUI_ROUND_MS:-50}"
BIG_MB="${BENCH_GUI_BIG_MB:-2048}"

case "$WHAT" in startup | run | walk | bigfile | all) ;; *) die "unknown part: $WHAT" ;; esac
require_counts "$STARTS" "$RUNS" "$TOP" "$SUB" "$FILES" "$ROUND_MS" "$BIG_MB"
install_packages hyperfine time

build_release --drivers lanxi-gui lanxi_gui_bench
if [ ! -x "$GUI" ] || [ ! -x "$DRIVER" ]; then die "the build left no $GUI or $DRIVER"; fi
mkdir -p "$OUT" "$DATA"

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/lanxi-gui-bench-XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/config"
XVFB=(xvfb-run -a -s "-screen 0 1024x768x24")

# The driver under its own X server, one line "key value" per figure.
driver() {
  XDG_CONFIG_HOME="$SCRATCH/config" QT_QPA_PLATFORM=xcb "${XVFB[@]}" "$DRIVER" "$@"
}

# Median of column $2 (1-based) over the lines of file $1.
median() {
  sort -g -k"$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Median over the repetitions of one key of the driver's output files.
key_median() {
  local key="$1"; shift
  awk -v k="$key" '$1 == k { print $2 }' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

REPORT="$OUT/gui.txt"
{
  echo "lanxi-gui benchmark under xvfb-run (Xvfb 1024x768x24, no window manager)"
  echo "date:    $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  echo "machine: $(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "commit:  $(git -C "$ROOT" rev-parse --short HEAD)"
} >"$REPORT"

if [ "$WHAT" = startup ] || [ "$WHAT" = all ]; then
  log "start-up: $STARTS starts after one warm-up"
  "${XVFB[@]}" /usr/bin/python3 "$BENCH/gui_startup.py" "$GUI" "$STARTS" >"$OUT/gui-startup.txt"
  {
    echo
    echo "== Start-up ($STARTS starts, after a warm-up) =="
    echo "start to main window mapped, median: $(median "$OUT/gui-startup.txt" 1) ms" \
      "(min $(sort -g "$OUT/gui-startup.txt" | head -1 | cut -d' ' -f1)," \
      "max $(sort -g "$OUT/gui-startup.txt" | tail -1 | cut -d' ' -f1))   target: under 300 ms"
    echo "VmRSS idle 2 s after mapping, median: $(awk -v kb="$(median "$OUT/gui-startup.txt" 2)" 'BEGIN { printf "%.1f", kb / 1024 }') MiB" \
      "(VmHWM $(awk -v kb="$(median "$OUT/gui-startup.txt" 3)" 'BEGIN { printf "%.1f", kb / 1024 }') MiB)   target: under 80 MB"
  } >>"$REPORT"
fi

run_case() {
  local files="$1" interval="$2" name="$3"
  local outputs=()
  for i in $(seq "$RUNS"); do
    log "run: $files files, interval \"$interval\" ($i/$RUNS)"
    driver run "$SCRATCH/work" "$files" "$interval" >"$OUT/gui-$name-$i.txt"
    outputs+=("$OUT/gui-$name-$i.txt")
  done
  local pause_wall pause_cpu
  pause_wall="$(key_median pause_wall_ms "${outputs[@]}")"
  pause_cpu="$(key_median pause_cpu_ms "${outputs[@]}")"
  {
    echo
    echo "== Run over $files small files, Email mode, interval typed as \"$interval\" (median of $RUNS) =="
    echo "result files written:            $(key_median result_files "${outputs[@]}") of $files"
    echo "pauses with a paint of the window: $(key_median pause_with_paint "${outputs[@]}") of $(key_median pause_count "${outputs[@]}")" \
      "(paint events in pauses: $(key_median pause_paint_events "${outputs[@]}"), in the whole run: $(key_median run_paint_events "${outputs[@]}"))"
    echo "run wall time:                   $(key_median run_wall_ms "${outputs[@]}") ms (process CPU $(key_median run_cpu_ms "${outputs[@]}") ms)"
    echo "pauses, wall time:               $pause_wall ms (longest $(key_median pause_max_wall_ms "${outputs[@]}") ms;" \
      "longest stretch between two pauses $(key_median pause_max_gap_ms "${outputs[@]}") ms)"
    echo "pauses, process CPU:             $pause_cpu ms ($(awk -v c="$pause_cpu" -v w="$pause_wall" 'BEGIN { printf "%.1f", (w > 0) ? 100 * c / w : 0 }') % of their wall time)"
    echo "  of which handling messages:    $(key_median pause_handling_cpu_ms "${outputs[@]}") ms (painting included)"
    echo "  besides messages (waiting):    $(key_median pause_idle_cpu_ms "${outputs[@]}") ms"
  } >>"$REPORT"
}

if [ "$WHAT" = run ] || [ "$WHAT" = all ]; then
  run_case 1000 0 run1000
  run_case 200 10 run200
fi

if [ "$WHAT" = walk ] || [ "$WHAT" = all ]; then
  TREE="$(ensure_scan_tree "$DATA" "$TOP" "$SUB" "$FILES")"
  count=$(find "$TREE" -type f -name '*.dat' | wc -l)
  dirs=$(find "$TREE" -type d | wc -l)
  log "walk: $count files in $dirs directories"
  hyperfine --warmup 2 --runs 5 --export-json "$OUT/gui-find.json" -n find "find '$TREE' -type f" >&2
  find_ms=$(/usr/bin/python3 -c 'import json, sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$OUT/gui-find.json")
  outputs=()
  for i in $(seq "$RUNS"); do
    log "walk ($i/$RUNS)"
    driver walk "$SCRATCH/work" "$TREE" >"$OUT/gui-walk-$i.txt"
    outputs+=("$OUT/gui-walk-$i.txt")
  done
  walk_ms="$(key_median walk_wall_ms "${outputs[@]}")"
  {
    echo
    echo "== Directory walk in the window, Excel mode (nothing selected), median of $RUNS =="
    echo "tree: $count files in $dirs directories"
    echo "find DIR -type f (median of 5):  $find_ms ms"
    echo "window walk (SpeedButton3Click): $walk_ms ms (process CPU $(key_median walk_cpu_ms "${outputs[@]}") ms)"
    echo "walk / find:                     $(awk -v a="$walk_ms" -v b="$find_ms" 'BEGIN { printf "%.2f", a / b }')x   target: at most 2x"
    echo "message rounds (one a directory): $(key_median round_count "${outputs[@]}"), with a paint: $(key_median round_with_paint "${outputs[@]}")"
    echo "  time in the rounds:            $(key_median round_wall_ms "${outputs[@]}") ms wall, $(key_median round_cpu_ms "${outputs[@]}") ms CPU;" \
      "longest stretch between two rounds $(key_median round_max_gap_ms "${outputs[@]}") ms"
    echo "paint events during the walk:    $(key_median walk_paint_events "${outputs[@]}")" \
      "(in the rounds $(key_median round_paint_events "${outputs[@]}"), synchronous repaints outside them $(key_median walk_paint_events_outside_rounds "${outputs[@]}"))"
    echo "update requests to the window:   $(key_median walk_update_requests "${outputs[@]}")"
  } >>"$REPORT"
  limited=()
  for i in $(seq "$RUNS"); do
    log "walk, message rounds at most every $ROUND_MS ms ($i/$RUNS)"
    driver walk "$SCRATCH/work" "$TREE" "$ROUND_MS" >"$OUT/gui-walk-limited-$i.txt"
    limited+=("$OUT/gui-walk-limited-$i.txt")
  done
  limited_ms="$(key_median walk_wall_ms "${limited[@]}")"
  {
    echo
    echo "== The same walk with message rounds limited to one every $ROUND_MS ms (driver only) =="
    echo "window walk:                     $limited_ms ms (process CPU $(key_median walk_cpu_ms "${limited[@]}") ms)"
    echo "walk / find:                     $(awk -v a="$limited_ms" -v b="$find_ms" 'BEGIN { printf "%.2f", a / b }')x"
    echo "message rounds handled:          $(key_median round_count "${limited[@]}") of $(key_median round_requests "${limited[@]}") asked, with a paint: $(key_median round_with_paint "${limited[@]}")," \
      "longest stretch between two $(key_median round_max_gap_ms "${limited[@]}") ms"
  } >>"$REPORT"
fi

if [ "$WHAT" = bigfile ] || [ "$WHAT" = all ]; then
  outputs=()
  for i in $(seq "$RUNS"); do
    log "a $BIG_MB MB text read in the window, then stopped ($i/$RUNS)"
    driver bigfile "$SCRATCH/work" "$BIG_MB" >"$OUT/gui-bigfile-$i.txt"
    outputs+=("$OUT/gui-bigfile-$i.txt")
  done
  {
    echo
    echo "== A $BIG_MB MB text in Email mode, read on the work thread (median of $RUNS) =="
    echo "a click answered after (median of 10): $(key_median answer_ms_median "${outputs[@]}") ms" \
      "(slowest $(key_median answer_ms_max "${outputs[@]}") ms)   target: under 100 ms"
    echo "longest the window's thread was busy: $(key_median longest_busy_ms "${outputs[@]}") ms   target: at most 50 ms"
    echo "Stop to the run's end:                $(key_median stop_ms "${outputs[@]}") ms   target: under 500 ms"
  } >>"$REPORT"
fi

cat "$REPORT"
