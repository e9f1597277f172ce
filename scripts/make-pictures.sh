#!/usr/bin/env bash
# Draws the program's pictures: the icon (hicolor sizes for the desktop and
# the resources), the six toolbar pictures and the About window's three JPEGs.
# The contact code is a QR code of the maker's web address; give the address
# as the first argument when the build setting LANXI_MAKER_WEB changes.
# Needs ImageMagick, qrencode, fonts-wqy-microhei; zbarimg (zbar-tools), when
# present, proves that the contact code reads back as the address.
set -euo pipefail
cd "$(dirname "$0")/.."

web=${1:-https://lanxi.example.com/}
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
images=ui/images
hicolor=packaging/icons/hicolor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same light grey as the windows' background, so the JPEGs sit on it.
face='#efefef'

# PNGs without time stamps or other chunks that change from run to run.
png() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# ImageMagick 6 closes a stroked curve path with its chord, so curves are
# drawn as open polylines through computed points.
wave() {  # x0 x1 y amplitude cycles
  awk -v a="$1" -v b="$2" -v y="$3" -v h="$4" -v c="$5" 'BEGIN {
    for (i = 0; i <= 48; i++) { x = a + (b - a) * i / 48
      printf "%.1f,%.1f ", x, y - h * sin(6.283185 * c * i / 48) } }'
}
ring() {  # cx cy r from-degrees to-degrees (clockwise, y down)
  awk -v cx="$1" -v cy="$2" -v r="$3" -v f="$4" -v t="$5" 'BEGIN {
    for (i = 0; i <= 48; i++) { d = (f + (t - f) * i / 48) * 3.14159265 / 180
      printf "%.1f,%.1f ", cx + r * cos(d), cy + r * sin(d) } }'
}

# The icon: waves (澜) under a magnifying glass (析) on a blue tile.
cat >"$work/icon.mvg" <<MVG
fill '#1d6fd8' stroke '#0b3d91' stroke-width 6
roundrectangle 8,8 248,248 44,44
fill none stroke white stroke-width 16 stroke-linecap round stroke-linejoin round
polyline $(wave 40 216 180 14 2)
stroke '#9fd0ff' stroke-width 12
polyline $(wave 40 216 214 12 2)
stroke '#ffd34d' stroke-width 16
circle 116,92 116,134
stroke '#ffd34d' stroke-width 22
line 148,124 192,160
MVG
convert -size 256x256 xc:none -draw "$(cat "$work/icon.mvg")" "$work/icon-256.png"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$hicolor/${size}x${size}/apps"
  png "$work/icon-256.png" -filter Lanczos -resize "${size}x${size}" "$hicolor/${size}x${size}/apps/lanxi.png"
done
cp "$hicolor/256x256/apps/lanxi.png" "$images/lanxi.png"

# Toolbar pictures, drawn on a 64 grid and brought down to 16 x 16.
toolbar() {
  local name=$1
  convert -size 64x64 xc:none -draw "$(cat "$work/$name.mvg")" "$work/$name.png"
  png "$work/$name.png" -filter Lanczos -resize 16x16 "$images/toolbar/$name.png"
}
page='fill white stroke "#5a6b7d" stroke-width 4
path "M 10,4 L 38,4 L 50,16 L 50,60 L 10,60 Z"
fill none
path "M 38,4 L 38,16 L 50,16"
stroke "#8fa3b8" stroke-width 3
line 18,26 40,26
line 18,36 34,36'
folder='fill "#f2c14e" stroke "#a07818" stroke-width 4
path "M 4,14 L 24,14 L 30,20 L 60,20 L 60,56 L 4,56 Z"'
lens='fill "#cfe8ff" stroke "#1d6fd8" stroke-width 6
circle 40,40 40,54
stroke "#0b3d91" stroke-width 9 stroke-linecap round
line 50,50 60,60'

printf '%s\n%s\n' "$page" "$lens" >"$work/search-files.mvg"
printf '%s\n%s\n' "$folder" "$lens" >"$work/search-dir.mvg"
printf '%s\n%s\n' "$folder" 'fill "#2e9d3a" stroke "#1d6b25" stroke-width 3
path "M 26,24 L 38,24 L 38,38 L 48,38 L 32,54 L 16,38 L 26,38 Z"' >"$work/save-dir.mvg"
cat >"$work/merge.mvg" <<MVG
fill none stroke '#1d6fd8' stroke-width 8 stroke-linecap round stroke-linejoin round
polyline $(wave 6 40 10 -22 0.25)
polyline $(wave 6 40 54 22 0.25)
fill '#1d6fd8' stroke '#0b3d91' stroke-width 2
path 'M 36,18 L 60,32 L 36,46 Z'
MVG
cat >"$work/about.mvg" <<'MVG'
fill '#1d6fd8' stroke '#0b3d91' stroke-width 4
circle 32,32 32,60
fill white stroke none
circle 32,17 32,23
roundrectangle 27,27 37,50 3,3
MVG
cat >"$work/exit.mvg" <<MVG
fill '#d8342c' stroke '#8e1a14' stroke-width 4
circle 32,32 32,60
fill none stroke white stroke-width 7 stroke-linecap round stroke-linejoin round
polyline $(ring 32 34 16 -60 240)
line 32,12 32,32
MVG
for name in search-files search-dir save-dir merge about exit; do toolbar "$name"; done

# About window: the logo (its bottom-left colour is drawn transparent), the
# one-line credit on the window's grey, and the contact code.
jpeg() { convert "${@:1:$#-1}" -strip -sampling-factor 1x1 -quality 92 "${@: -1}"; }
convert "$work/icon-256.png" -filter Lanczos -resize 40x40 "$work/logo-icon.png"
jpeg -size 66x46 xc:white \
  "$work/logo-icon.png" -geometry +1+3 -composite \
  -font "$font" -fill '#0b3d91' -pointsize 17 \
  -annotate +44+21 '澜' -annotate +44+41 '析' \
  "$images/about/logo.jpg"
jpeg -size 188x18 "xc:$face" -font "$font" -fill '#404040' -pointsize 12 \
  -gravity center -annotate +0+0 '澜析工作室 出品 · 版权所有' \
  "$images/about/credit.jpg"

# The code's modules are whole pixels; what is left of the 86 pixels becomes
# the quiet zone, which the window's grey around the picture widens.
qrencode -l M -s 1 -m 0 -o "$work/qr-1.png" "$web"
modules=$(identify -format '%w' "$work/qr-1.png")
scale=$(( 86 / (modules + 3) ))
if [ "$scale" -lt 1 ]; then scale=1; fi
convert "$work/qr-1.png" -filter point -resize "$(( modules * scale ))x" "$work/qr.png"
jpeg "$work/qr.png" -background white -gravity center -extent 86x86 "$images/about/contact-code.jpg"
if command -v zbarimg >/dev/null; then
  read_back=$(zbarimg --quiet --raw "$images/about/contact-code.jpg")
  if [ "$read_back" != "$web" ]; then
    echo "make-pictures: the contact code reads '$read_back', not '$web'" >&2
    exit 1
  fi
fi
echo "make-pictures: done"
