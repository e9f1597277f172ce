#!/usr/bin/env bash
# lanxi-gui answers --help and --version without a display, and without one
# says so in one line and exits 1 instead of aborting.
set -uo pipefail
gui=$1
fail=0
check() {  # check WHAT WANTED_STATUS ACTUAL_STATUS
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: exit $3, wanted $2" >&2
    fail=1
  fi
}
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

out=$("${nodisplay[@]}" "$gui" --version 2>&1); check "--version without a display" 0 $?
[[ $out == "lanxi-gui "* ]] || { echo "FAIL: --version printed: $out" >&2; fail=1; }
out=$("${nodisplay[@]}" "$gui" -h 2>/dev/null); check "-h without a display" 0 $?
[[ $out == 用法：lanxi-gui* ]] || { echo "FAIL: -h printed: $out" >&2; fail=1; }
# A display that cannot be reached is never asked: the answer comes first.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 "$gui" --version >/dev/null 2>&1
check "--version, display unreachable" 0 $?

err=$("${nodisplay[@]}" "$gui" 2>&1 >/dev/null); check "no display" 1 $?
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || { echo "FAIL: not one line: $err" >&2; fail=1; }
[[ $err == *DISPLAY* ]] || { echo "FAIL: does not name the display: $err" >&2; fail=1; }
exit $fail
