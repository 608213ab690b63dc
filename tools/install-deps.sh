#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need. Safe to run again:
# apt skips what is already there. Needs root (or sudo).
set -euo pipefail
pkgs=(
  cmake ninja-build g++ clang pkg-config git clang-format
  libsdl2-dev libgl-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl1
  libbullet-dev librecast-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev libtbb-dev
  xvfb xauth
  desktop-file-utils appstream librsvg2-bin dpkg-dev file
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
