#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: first the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build. Tests that draw use SDL's offscreen
# video driver on Mesa's software OpenGL; Xvfb is started when it is available and no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc)

run_suite() { # build-dir extra-cmake-args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local cmd=(ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600)
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x800x24" "${cmd[@]}"
  else
    "${cmd[@]}"
  fi
}

export SDL_AUDIODRIVER=dummy
echo "== release build and tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build and tests (ASan + UBSan)"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON -DSF_BENCH=OFF
