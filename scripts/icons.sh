#!/usr/bin/env bash
# Draws the game's icon pictures from its one drawing, game/app/desktop/sixfronts.svg: the desktop's
# icon sizes (game/app/desktop/icons/<N>.png, installed into the hicolor theme) and the window's icon
# (content/pictures/icon.png). Run it again after changing the drawing; the pictures are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || ./tools/install-deps.sh
svg=game/app/desktop/sixfronts.svg
mkdir -p game/app/desktop/icons
for n in 48 64 128 256 512; do
  rsvg-convert -w "$n" -h "$n" "$svg" -o "game/app/desktop/icons/$n.png"
done
rsvg-convert -w 128 -h 128 "$svg" -o content/pictures/icon.png
echo "icons drawn from $svg"
