#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it in a window. Extra arguments go to the
# game (for example --phone, --scene NAME, --fullscreen; `--help` lists them).
#
# With no display (DISPLAY and WAYLAND_DISPLAY unset, no SDL_VIDEODRIVER chosen) it says so and runs
# one headless battle of the first level with an automatic placement instead, printing its result
# (the battle runner's JSON line); `--screenshot FILE` still works there, through SDL's offscreen
# driver, and `--help` / `--version` print what they print anywhere.
#
# SF_BUILD_DIR (default build) and SF_BUILD_JOBS (default: every processor) choose where and how
# wide it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SF_BUILD_DIR:-build}
jobs=${SF_BUILD_JOBS:-$(nproc)}

./tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the programs (the tests are scripts/test.sh's business); the battle runner when it exists.
targets=(sixfronts)
if cmake --build "$build" --target help | grep -q '^sixfronts-battle:'; then targets+=(sixfronts-battle); fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

game="$build/game/app/sixfronts"
battle="$build/tools/battle/sixfronts-battle"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  for a in "$@"; do
    if [ "$a" = "--help" ] || [ "$a" = "-h" ] || [ "$a" = "--version" ]; then
      exec "$game" "$@" # answers without a window
    fi
  done
  for a in "$@"; do
    if [ "$a" = "--screenshot" ]; then
      # A picture needs no screen: draw it off screen (Mesa's software OpenGL).
      export SDL_VIDEODRIVER=offscreen
      exec "$game" "$@"
    fi
  done
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running a headless battle instead."
  if [ -x "$battle" ]; then
    echo "The first level, soldiers placed automatically; the result:"
    exec "$battle" --level 0 --auto
  fi
  exec "$game" --headless "$@"
fi
exec "$game" "$@"
