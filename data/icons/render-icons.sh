#!/bin/sh
# Renders the committed PNG icons from the SVG drawings in this folder.
# Not run by the build: the PNGs are kept in the repository. Run it by hand
# after changing a drawing. Needs rsvg-convert (Debian package librsvg2-bin).
#
#   balistra.svg     the drawing, used for 48 px and up and as the scalable icon
#   balistra-16.svg  pixel-by-pixel variant for 16 px
#   balistra-32.svg  pixel-by-pixel variant for 32 px
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    src=balistra.svg
    [ -f "balistra-$size.svg" ] && src="balistra-$size.svg"
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width="$size" --height="$size" --output="hicolor/${size}x${size}/apps/balistra.png" "$src"
done
mkdir -p hicolor/scalable/apps
cp balistra.svg hicolor/scalable/apps/balistra.svg
