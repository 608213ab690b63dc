#!/usr/bin/env bash
# Installs what is needed, builds and starts the game. Extra arguments go to the game
# (for example --phone, --scene NAME, --fullscreen). With no display it says so and runs a
# headless battle instead, printing its result.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running a headless battle instead." >&2
  if [ -x build/tools/battle/sixfronts-battle ]; then
    exec build/tools/battle/sixfronts-battle --level 0 --auto
  fi
  exec build/game/app/sixfronts --headless "$@"
fi
exec build/game/app/sixfronts "$@"
