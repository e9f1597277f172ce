#!/bin/sh
# The About window's contact code must read as the maker's web address of
# this build. Skips (exit 77) without zbarimg (Debian's zbar-tools).
# Usage: contact_code_test.sh PICTURE ADDRESS
set -eu
if ! command -v zbarimg >/dev/null 2>&1; then
    echo "skipped: zbarimg is not installed"
    exit 77
fi
read_back=$(zbarimg --quiet --raw "$1" 2>/dev/null)
if [ "$read_back" != "$2" ]; then
    echo "the contact code reads '$read_back', the web address is '$2';"
    echo "run scripts/make-pictures.sh '$2'"
    exit 1
fi
