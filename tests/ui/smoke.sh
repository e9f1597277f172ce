#!/usr/bin/env bash
# The real lanxi-gui on a virtual X display. Exit 77 (skipped) without Xvfb.
set -euo pipefail
if ! command -v xvfb-run >/dev/null || ! /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
  echo "smoke: xvfb-run or python3-xlib missing; skipped" >&2
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$(dirname "$0")/smoke.py" "$1"
