#!/usr/bin/env bash
# Measures every level with the balance tool and regenerates docs/balance.md's table, the six
# plots docs/balance-<campaign>.svg and docs/balance.json, then checks the difficulty curve: exit 1
# (the broken levels on stderr) when a level breaks it. Run it after any change to the catalogue,
# the troops or the simulation.
#   scripts/balance.sh [--retune] [BUILD_DIR] [WORKERS]      (defaults: build, 4)
# --retune first measures the cheapest winning army of every level, writes those costs into the
# level generator (tools/levelgen/cheapest_wins.inc), regenerates content/data/Level data.json
# (every budget = that cost over the curve's share), then sets the measurement against the new
# budgets and checks. Commit the table, the plots, the costs and the catalogue together.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
retune=0
if [ "${1:-}" = "--retune" ]; then
  retune=1
  shift
fi
build=${1:-$root/build}
workers=${2:-4}
cmake --build "$build" --target sixfronts-balance sf_make_levels
tool="$build/tools/balance/sixfronts-balance"
if [ "$retune" = 1 ]; then
  measured=$(mktemp)
  trap 'rm -f "$measured"' EXIT
  "$tool" --workers "$workers" --costs "$root/tools/levelgen/cheapest_wins.inc" --json "$measured" >/dev/null
  cmake --build "$build" --target sf_make_levels
  "$build/tools/levelgen/sf_make_levels" >/dev/null
  # The searches played with unlimited coins, so the new budgets change none of their battles:
  # the measurement is set against the new budgets (the cheapest armies and --auto played again).
  "$tool" --workers "$workers" --refresh "$measured" \
    --markdown "$root/docs/balance.md" --plots "$root/docs" --json "$root/docs/balance.json" --check
  exit
fi
exec "$tool" --workers "$workers" \
  --markdown "$root/docs/balance.md" --plots "$root/docs" --json "$root/docs/balance.json" --check
