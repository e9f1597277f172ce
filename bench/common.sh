# Shared by the benchmark scripts (sourced after ROOT is set).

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
