#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds, and runs every test: first the normal
# build, then the battle runner built with Clang against it (same digests of all 108 levels), then
# the AddressSanitizer + UndefinedBehaviorSanitizer build (the presets dev and asan of
# CMakePresets.json, warnings as errors). Tests that draw use SDL's offscreen video driver on Mesa's
# software OpenGL; Xvfb is started when it is available and no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc)

# Every tracked C and C++ file follows .clang-format. Checked before building, so a badly
# formatted file fails in seconds.
echo "== formatting (clang-format)"
unformatted=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Files listed but deleted in the work tree (not yet committed) are skipped.
  mapfile -t unformatted < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' |
    xargs -0 -r -n 16 -P "$jobs" sh -c 'for f; do [ ! -f "$f" ] ||
      clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
else
  echo "not a git checkout: the formatting is not checked" >&2
fi
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "These files do not follow .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Fix them with: clang-format -i ${unformatted[*]}" >&2
  exit 1
fi
# The rules of docs/architecture.md that a grep can check: layers, namespaces, target names after
# folders, engine tests without game libraries, file-name case, no timing figures in guides.
echo "== the code's shape (scripts/check-shape.sh)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  bash scripts/check-shape.sh
fi

run_suite() { # configure-preset build-dir ctest-label-exclude
  local preset=$1 dir=$2 exclude=$3
  cmake --preset "$preset" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local cmd=(ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900)
  if [ -n "$exclude" ]; then cmd+=(-LE "$exclude"); fi
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x800x24" "${cmd[@]}"
  else
    "${cmd[@]}"
  fi
}

export SDL_AUDIODRIVER=dummy
echo "== dev build (RelWithDebInfo) and tests"
run_suite dev build ""
# The Debian package of the dev build: built, unpacked with dpkg -x and played from there.
echo "== Debian package"
bash tests/e2e/install/package_test.sh build "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"

# The battle is the same whichever compiler builds it: the battle runner built with Clang (the
# clang preset, warnings as errors here) plays all 108 levels to the same digests as the GCC build
# above. Only the runner and what it links are built (a few minutes on 2 cores); each list takes
# about a minute of CPU.
echo "== battle runner built with Clang: the digests of all 108 levels equal GCC's"
cmake --preset clang -DSF_WERROR=ON >/dev/null
cmake --build build-clang -j "$jobs" --target sixfronts-battle
scripts/battle-digests.sh build/tools/battle/sixfronts-battle "$jobs" >build/battle-digests-gcc.txt
scripts/battle-digests.sh build-clang/tools/battle/sixfronts-battle "$jobs" >build-clang/battle-digests-clang.txt
if ! diff -u build/battle-digests-gcc.txt build-clang/battle-digests-clang.txt; then
  echo "The Clang build's battles differ from the GCC build's (lines: level winner decidedSeconds digest)" >&2
  exit 1
fi
if [ "$(wc -l <build/battle-digests-gcc.txt)" -ne 108 ] || grep -q ' failed$' build/battle-digests-gcc.txt; then
  echo "Not every level was played (see build/battle-digests-gcc.txt)" >&2
  exit 1
fi

# Tests labelled "slow" (whole campaigns played through) run in the release suite only: under the
# sanitizers they would take most of CI's time and exercise no code the other tests do not.
echo "== sanitizer build and tests (ASan + UBSan), without the tests labelled slow"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite asan build-asan slow
# The fuzz targets of tests/fuzz (clang, libFuzzer, ASan + UBSan): each runs from its seed corpus
# for a few seconds (about a minute in all); any crash or sanitizer report fails the test command.
echo "== fuzz smoke run (clang, libFuzzer)"
FUZZ_BUILD_JOBS=$jobs scripts/fuzz.sh smoke 8
