#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick in its own colours and
# typeface; the application icon is make-icons.sh's. Each picture is drawn at
# 1x, 2x and 3x (NAME.png, NAME@2x.png, NAME@3x.png) from the one drawing
# below, every coordinate, size and stroke multiplied, so that the larger ones
# are as sharp as the screen that shows them. The PNGs are committed; run this
# only to redraw them.
set -euo pipefail
cd "$(dirname "$0")/pictures"

FONT=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
FONT_REGULAR=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
IM=(convert -define png:exclude-chunks=date,time)

# The drawing's coordinates, at the scale S being drawn. A pixel at 1x covers
# S x S pixels, so a point's centre moves to S*p + (S-1)/2 ...
p() { awk -v s="$S" '{ for (i = 1; i <= NF; i++) { split($i, c, ","); $i = sprintf("%g,%g", s * c[1] + (s - 1) / 2, s * c[2] + (s - 1) / 2) } print }' <<< "$*"; }
# ... a rectangle's last pixel row and column to S*(q+1) - 1 ...
r() { awk -v s="$S" '{ split($1, a, ","); split($2, b, ","); printf "%g,%g %g,%g\n", s * a[1], s * a[2], s * (b[1] + 1) - 1, s * (b[2] + 1) - 1 }' <<< "$*"; }
# ... and lengths (sizes, radii, strokes, type) and text origins multiply.
n() { awk -v s="$S" '{ for (i = 1; i <= NF; i++) { split($i, c, ","); $i = s * c[1]; if (2 in c) $i = $i "," s * c[2]; delete c } print }' <<< "$*"; }
at() { awk -v s="$S" '{ split($1, c, ","); printf "+%d+%d\n", s * c[1], s * c[2] }' <<< "$*"; }
size() { awk -v s="$S" '{ split($1, c, "x"); printf "%dx%d\n", s * c[1], s * c[2] }' <<< "$*"; }

draw() {
    local suffix=$1

    # Page logo, on the black pages: a rising line of closes over a yellow name.
    "${IM[@]}" -size "$(size 113x30)" xc:black \
        -stroke '#404040' -strokewidth "$(n 1)" -draw "line $(p 2,27 30,27)" -draw "line $(p 2,3 2,27)" \
        -stroke lime -strokewidth "$(n 2)" -fill none -draw "stroke-linejoin round polyline $(p 4,24 10,18 15,21 22,10 28,6)" \
        -stroke none -fill lime -draw "polygon $(p 29,2 30,9 24,5)" \
        -font "$FONT" -pointsize "$(n 17)" -fill yellow -annotate "$(at 35,20)" 'Qarn' \
        -font "$FONT" -pointsize "$(n 11)" -fill aqua -annotate "$(at 78,20)" 'CALC' \
        -type TrueColor "PNG24:pagelogo$suffix.png"

    # Product logo, on the white panels of the splash and About windows.
    "${IM[@]}" -size "$(size 190x22)" xc:white \
        -fill blue -draw "rectangle $(r 0,3 3,18)" -fill red -draw "rectangle $(r 5,8 8,18)" \
        -fill lime -draw "rectangle $(r 10,1 13,18)" \
        -font "$FONT" -pointsize "$(n 14)" -fill blue -annotate "$(at 18,16)" 'SELVO QARN' \
        -font "$FONT_REGULAR" -pointsize "$(n 12)" -fill black -annotate "$(at 117,16)" 'Stock Calc' \
        -type TrueColor "PNG24:productlogo$suffix.png"

    # The developer's web-site logo.
    "${IM[@]}" -size "$(size 150x39)" xc:white \
        -fill blue -draw "roundrectangle $(r 1,2 34,35) $(n 6,6)" \
        -font "$FONT" -pointsize "$(n 24)" -fill white -annotate "$(at 7,28)" 'V' \
        -fill yellow -draw "polygon $(p 21,11 31,11 26,6)" \
        -font "$FONT" -pointsize "$(n 18)" -fill blue -annotate "$(at 39,21)" 'vexmoor' \
        -font "$FONT_REGULAR" -pointsize "$(n 11)" -fill gray50 -annotate "$(at 40,34)" 'software · web' \
        -type TrueColor "PNG24:developerlogo$suffix.png"

    # The developer's portrait: a drawn figure, not a photograph.
    "${IM[@]}" -size "$(size 145x201)" gradient:'#9bb8e0'-'#2a4f8f' \
        -fill '#1c2f5a' -draw "ellipse $(p 72,205) $(n 62,52) 180,360" \
        -fill white -draw "polygon $(p 60,155 85,155 72,185)" \
        -fill red -draw "polygon $(p 69,158 76,158 78,180 72,188 66,180)" \
        -fill '#e8b894' -draw "rectangle $(r 62,120 82,152)" \
        -fill '#f0c8a4' -draw "ellipse $(p 72,92) $(n 30,38) 0,360" \
        -fill '#4a3020' -draw "ellipse $(p 72,66) $(n 31,16) 180,360" -draw "rectangle $(r 41,64 47,86)" -draw "rectangle $(r 97,64 103,86)" \
        -fill '#2a2a2a' -draw "ellipse $(p 61,90) $(n 3,3) 0,360" -draw "ellipse $(p 83,90) $(n 3,3) 0,360" \
        -stroke '#a05a40' -strokewidth "$(n 2)" -fill none -draw "arc $(p 62,104 82,116) 20,160" \
        -stroke none -fill '#00000000' \
        -type TrueColor "PNG24:portrait$suffix.png"
}

S=1; draw ''
S=2; draw '@2x'
S=3; draw '@3x'
