#!/usr/bin/env bash
# Builds the release configuration and makes the Debian package of lanxi-gui
# and lanxi with CPack: build/release/lanxi_<version>_<arch>.deb.
# Install it as root, or with sudo: apt install ./build/release/lanxi_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev
cmake --preset release >/dev/null
cmake --build --preset release -j"${JOBS:-$(nproc)}"
(cd build/release && cpack -G DEB)
ls build/release/lanxi_*.deb
