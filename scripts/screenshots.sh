#!/usr/bin/env bash
# Regenerates the README's pictures with the game's own screenshot modes (off screen: no display
# needed): the main menu, a placement before the battle, a battle in progress and a big battle of
# 10,000 a side (wide and close), at 1280 x 720. Writes docs/screenshots/{menu,placement,battle,
# mass-wide,mass-close}.png. SF_BUILD_DIR (default build) is the build folder; the programs are
# built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SF_BUILD_DIR:-build}
jobs=${SF_BUILD_JOBS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  ./tools/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target sixfronts sixfronts-battle
out=docs/screenshots
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SF_DATA_DIR="$data" # a first start: no progress, default settings
# The menu after its splash and fade-in (4 s of game time).
"$build/game/app/sixfronts" --scene Menu --frames 120 --width 1280 --height 720 --screenshot "$out/menu.png"
# The first level with the built-in placement, before the start, and 4 s into the battle.
"$build/tools/battle/sixfronts-battle" --level 3 --auto --screenshot "$out/placement.png" --screenshot-seconds 0 >/dev/null
"$build/tools/battle/sixfronts-battle" --level 3 --auto --screenshot "$out/battle.png" --screenshot-seconds 4 >/dev/null
# A big battle on the mass simulation, 10,000 a side, 6 s in: the whole field, and the front line.
"$build/tools/battle/sixfronts-battle" --mass 10000 --screenshot "$out/mass-wide.png" --screenshot-seconds 6 >/dev/null
"$build/tools/battle/sixfronts-battle" --mass 10000 --screenshot "$out/mass-close.png" --screenshot-seconds 6 \
  --screenshot-close >/dev/null
ls -l "$out"
