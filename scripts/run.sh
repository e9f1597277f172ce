#!/usr/bin/env bash
# Sets up, builds (optimised) and starts the window program lanxi-gui.
# Where there is no display, says so and shows how to run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: 没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法打开窗口。
        No display: neither DISPLAY nor WAYLAND_DISPLAY is set.
        To run it on a virtual display:  xvfb-run -a build/release/ui/lanxi-gui
        The command-line tool works anywhere: build/release/cli/lanxi --help
MSG
  exit 1
fi
exec build/release/ui/lanxi-gui "$@"
