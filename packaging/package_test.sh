#!/bin/sh
# Builds the Debian package of a build folder with CPack, unpacks it into a
# scratch folder with dpkg-deb, checks that the files are in their places and
# the dependencies are declared, and runs lintian, which must find no errors
# and no warnings (informational tags are allowed: see README). Skips (exit 77) when a Debian tool is missing.
# The unpacked lanxi must find its modules where the package put them: a mail
# and a compound file are read by the program from the package.
# Usage: package_test.sh BUILD-DIR SCRATCH-DIR EXPECTED-PROGRAM-OR-MODULE...
set -eu
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
build=$1
scratch=$2
shift 2

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
deb=$(ls "$scratch"/lanxi_*.deb)
dpkg-deb -x "$deb" "$scratch/root"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
for program in "$@"; do
    case "$program" in
    *.so) [ -f "$scratch/root/$program" ] || fail "$program is missing" ;;
    *) [ -x "$scratch/root/$program" ] || fail "$program is missing or not executable" ;;
    esac
done
for file in \
    usr/share/applications/com.example.lanxi.desktop \
    usr/share/metainfo/com.example.lanxi.metainfo.xml \
    usr/share/doc/lanxi/copyright \
    usr/share/doc/lanxi/changelog.gz \
    usr/share/man/man1/lanxi.1.gz \
    usr/share/man/man1/lanxi-gui.1.gz \
    usr/share/bash-completion/completions/lanxi \
    usr/share/zsh/vendor-completions/_lanxi \
    usr/share/fish/vendor_completions.d/lanxi.fish; do
    [ -f "$scratch/root/$file" ] || fail "$file is missing"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=usr/share/icons/hicolor/${size}x${size}/apps/lanxi.png
    [ -f "$scratch/root/$icon" ] || fail "$icon is missing"
done
grep -qx 'Exec=lanxi-gui' "$scratch/root/usr/share/applications/com.example.lanxi.desktop" ||
    fail "the desktop entry does not start lanxi-gui"

if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/com.example.lanxi.metainfo.xml" ||
        fail "the AppStream metadata is not valid"
fi

mail="$scratch/note.eml"
printf 'From: Li <li@example.cn>\r\nSubject: hi\r\n\r\nwang@example.org\r\n' >"$mail"
found=$("$scratch/root/usr/bin/lanxi" email "$mail" 2>&1) || true
[ "$found" = "$(printf 'li@example.cn\nwang@example.org')" ] ||
    fail "the packaged lanxi does not read mail through its module: $found"
xls=$(dirname "$0")/../tests/workbook/fixtures/xlwt-two-sheets.xls
"$scratch/root/usr/bin/lanxi" excel --encoding utf-8 "$xls" | grep -q Amount ||
    fail "the packaged lanxi does not read .xls through its module"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-wqy-microhei libc6 libpoppler-cpp libgmime libarchive libgsf; do
    case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
case " $* " in
*usr/bin/lanxi-gui*)
    case "$depends" in *libqt6widgets6*) ;; *) fail "Depends lacks libqt6widgets6: $depends" ;; esac ;;
esac
case "$(dpkg-deb -f "$deb" Recommends)" in
*qt6-translations-l10n*) ;;
*) fail "Recommends lacks qt6-translations-l10n" ;;
esac

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^[EW]:' "$scratch/lintian.log"; then
    fail "lintian reports errors or warnings"
fi
exit "$failed"
