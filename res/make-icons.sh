#!/usr/bin/env bash
# Renders the application icon at each size of the hicolor theme from the one
# drawing, qarncalc.svg (needs rsvg-convert, from librsvg2-bin). The PNGs are
# committed; run this only after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" qarncalc.svg --output "icons/qarncalc-$size.png"
done
