#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: first the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build. Tests that draw use SDL's offscreen
# video driver on Mesa's software OpenGL; Xvfb is started when it is available and no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc)

run_suite() { # build-dir ctest-label-exclude extra-cmake-args...
  local dir=$1 exclude=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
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
echo "== release build and tests"
run_suite build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Tests labelled "slow" (whole campaigns played through) run in the release suite only: under the
# sanitizers they would take most of CI's time and exercise no code the other tests do not.
echo "== sanitizer build and tests (ASan + UBSan), without the tests labelled slow"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan slow -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON -DSF_BENCH=OFF
