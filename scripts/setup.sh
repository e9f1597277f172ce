#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: it installs only what is missing. Uses sudo when not root.
set -euo pipefail

PACKAGES=(
  # build (scdoc: the manual pages)
  g++ cmake ninja-build pkg-config git scdoc
  # engine
  libicu-dev libzip-dev libisal-dev libexpat1-dev libgsf-1-dev libssl-dev
  libpoppler-cpp-dev libgmime-3.0-dev libarchive-dev
  # windows
  qt6-base-dev qt6-translations-l10n fonts-wqy-microhei
  # tests, and the formatting and shell script checks before them
  clang-format shellcheck googletest libgtest-dev libxlsxwriter-dev qpdf xvfb xauth trayer locales python3-xlib parallel
  # the test with two ssh hosts in network namespaces
  openssh-server openssh-client iproute2 rsync
  # the benchmark against the command-line tools people use instead
  poppler-utils ripgrep
  man-db bash-completion
  # pictures, screenshots and the Debian package
  imagemagick qrencode zbar-tools dpkg-dev lintian appstream
)

missing=()
for package in "${PACKAGES[@]}" "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
