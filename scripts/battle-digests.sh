#!/usr/bin/env bash
# Plays every level of the campaign with a battle runner's built-in placement and prints one line
# per level, in level order: "<level> <winner> <decidedSeconds> <digest>". Two builds of the game
# (two compilers, two machines) play the same battles when their lists are equal.
#   scripts/battle-digests.sh RUNNER [JOBS]
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 RUNNER [JOBS]   (RUNNER: a built sixfronts-battle)" >&2
  exit 2
fi
runner=$1
jobs=${2:-$(nproc)}
levels=108

one() { # runner level
  local out
  if ! out=$("$1" --level "$2" --auto 2>/dev/null); then
    echo "$2 failed"
    return
  fi
  field() { printf '%s' "$out" | grep -o "\"$1\":[^,}]*" | cut -d: -f2 | tr -d '"'; }
  echo "$2 $(field winner) $(field decidedSeconds) $(field digest)"
}
export -f one
seq 0 $((levels - 1)) | xargs -P "$jobs" -I{} bash -c 'one "$0" {}' "$runner" | sort -n
