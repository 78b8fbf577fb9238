#!/usr/bin/env bash
# Draws the coordinate read-out's unit pictures (resources/xyCoordPic_*_16.png and
# their _INVERSE variants for the dark appearance) with ImageMagick. Each is 140 x 16
# and transparent: "X" before the first number field (x 0-19), "Y" before the second
# (x 55-79) and the unit after it (x 115-139); the fields lie over x 20-54 and 80-114.
# Run it again after changing a drawing:  bash scripts/make-unit-icons.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
draw() {  # name unit-text ink
    convert -size 140x16 xc:none -font "$bold" -pointsize 10 -fill "$3" \
        -draw "text 7,12 'X'" -draw "text 63,12 'Y'" \
        -font "$font" -pointsize 10 -draw "text 118,12 '$2'" \
        "PNG32:$top/resources/$1.png"
}
for u in pt:pt Pica:pica in:in mm:mm cm:cm; do
    name=${u%%:*} text=${u#*:}
    draw "xyCoordPic_${name}_16" "$text" '#3a3a3a'
    draw "xyCoordPic_${name}_16_INVERSE" "$text" '#e8e8e8'
done
