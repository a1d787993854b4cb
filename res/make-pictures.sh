#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick in its own colours and
# typeface; the application icon is make-icons.sh's. The PNGs are committed;
# run this only to redraw them.
set -euo pipefail
cd "$(dirname "$0")/pictures"

FONT=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
FONT_REGULAR=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
IM=(convert -define png:exclude-chunks=date,time)

# Page logo, on the black pages: a rising line of closes over a yellow name.
"${IM[@]}" -size 113x30 xc:black \
    -stroke '#404040' -strokewidth 1 -draw 'line 2,27 30,27' -draw 'line 2,3 2,27' \
    -stroke lime -strokewidth 2 -fill none -draw 'polyline 4,24 10,18 15,21 22,10 28,6' \
    -stroke none -fill lime -draw 'polygon 29,2 30,9 24,5' \
    -font "$FONT" -pointsize 17 -fill yellow -annotate +35+20 'Qarn' \
    -font "$FONT" -pointsize 11 -fill aqua -annotate +78+20 'CALC' \
    -type TrueColor PNG24:pagelogo.png

# Product logo, on the white panels of the splash and About windows.
"${IM[@]}" -size 190x22 xc:white \
    -fill blue -draw 'rectangle 0,3 3,18' -fill red -draw 'rectangle 5,8 8,18' \
    -fill lime -draw 'rectangle 10,1 13,18' \
    -font "$FONT" -pointsize 14 -fill blue -annotate +18+16 'SELVO QARN' \
    -font "$FONT_REGULAR" -pointsize 12 -fill black -annotate +117+16 'Stock Calc' \
    -type TrueColor PNG24:productlogo.png

# The developer's web-site logo.
"${IM[@]}" -size 150x39 xc:white \
    -fill blue -draw 'roundrectangle 1,2 34,35 6,6' \
    -font "$FONT" -pointsize 24 -fill white -annotate +7+28 'V' \
    -fill yellow -draw 'polygon 21,11 31,11 26,6' \
    -font "$FONT" -pointsize 18 -fill blue -annotate +39+21 'vexmoor' \
    -font "$FONT_REGULAR" -pointsize 11 -fill gray50 -annotate +40+34 'software · web' \
    -type TrueColor PNG24:developerlogo.png

# The developer's portrait: a drawn figure, not a photograph.
"${IM[@]}" -size 145x201 gradient:'#9bb8e0'-'#2a4f8f' \
    -fill '#1c2f5a' -draw 'ellipse 72,205 62,52 180,360' \
    -fill white -draw 'polygon 60,155 85,155 72,185' \
    -fill red -draw 'polygon 69,158 76,158 78,180 72,188 66,180' \
    -fill '#e8b894' -draw 'rectangle 62,120 82,152' \
    -fill '#f0c8a4' -draw 'ellipse 72,92 30,38 0,360' \
    -fill '#4a3020' -draw 'ellipse 72,66 31,16 180,360' -draw 'rectangle 41,64 47,86' -draw 'rectangle 97,64 103,86' \
    -fill '#2a2a2a' -draw 'ellipse 61,90 3,3 0,360' -draw 'ellipse 83,90 3,3 0,360' \
    -stroke '#a05a40' -strokewidth 2 -fill none -draw 'arc 62,104 82,116 20,160' \
    -stroke none -fill '#00000000' \
    -type TrueColor PNG24:portrait.png
