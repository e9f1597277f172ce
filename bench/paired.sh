# shellcheck shell=bash
# Paired timing, sourced after common.sh: two commands run one after the
# other, the order alternating, so that a change in the machine's load falls
# on both; the figure is the median of the ratios of each pair, steadier on
# a shared machine than a ratio of two medians.

# wall_ns COMMAND: runs the shell command (output discarded), prints its wall
# time in nanoseconds; dies when it fails.
wall_ns() {
  local start end
  start=$(date +%s%N)
  sh -c "$1" >/dev/null 2>"$WORK/paired-stderr.txt" || {
    cat "$WORK/paired-stderr.txt" >&2
    die "failed: $1"
  }
  end=$(date +%s%N)
  echo $((end - start))
}

median_of() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired_ratio PAIRS LABEL COMMAND_A COMMAND_B: times A and B PAIRS times
# each, alternating which goes first, and prints one line: the median of the
# per-pair ratios A / B, the median wall times, and the load before the runs.
paired_ratio() {
  local pairs=$1 label=$2 a=$3 b=$4 i ta tb load
  local ratios=() as=() bs=()
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  log "timing $label ($pairs pairs)"
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      ta=$(wall_ns "$a")
      tb=$(wall_ns "$b")
    else
      tb=$(wall_ns "$b")
      ta=$(wall_ns "$a")
    fi
    as+=("$ta") bs+=("$tb")
    ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", a / b }')")
  done
  awk -v label="$label" -v r="$(median_of "${ratios[@]}")" -v a="$(median_of "${as[@]}")" \
    -v b="$(median_of "${bs[@]}")" -v n="$pairs" -v load="$load" \
    'BEGIN { printf "%s: %.2fx (median of %d paired ratios; medians %.3f s and %.3f s; load %s)\n", label, r, n, a / 1e9, b / 1e9, load }'
  printf '  ratios: %s\n' "${ratios[*]}"
}
