#!/usr/bin/env bash
# Sets up, builds (optimised) and starts the program. Arguments go to lanxi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ $# -eq 0 ]; then set -- --help; fi
exec build/release/cli/lanxi "$@"
