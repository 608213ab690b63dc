#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (the fuzz preset: clang, ASan + UBSan, coverage) and
# runs them over corpora seeded from the shipped content.
#
#   scripts/fuzz.sh smoke [SECONDS]          each target for SECONDS (default 8) in turn, from its
#                                            seeds only (the test command's smoke run)
#   scripts/fuzz.sh run SECONDS [TARGET...]  long runs, all targets (or the named ones) at once,
#                                            one process each; the corpora grow under
#                                            build-fuzz/corpus/<target> and are kept between runs
#
# Crashes, leaks of sanitizer reports and timeouts (30 s per input) stop a target with its input
# written to build-fuzz/artifacts/<target>/; the script then exits non-zero. Each run's libFuzzer
# log is build-fuzz/logs/<target>.log (exec/s and total execs are in its last lines).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
targets_all=(fuzz_wav fuzz_mesh fuzz_anim fuzz_preferences fuzz_command_line fuzz_content fuzz_army_code fuzz_replay)

# FUZZ_TARGETS limits the build and the smoke run to some targets; FUZZ_NO_BUILD=1 skips building.
if [ -n "${FUZZ_TARGETS:-}" ]; then read -r -a targets_all <<<"$FUZZ_TARGETS"; fi
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz --target "${targets_all[@]}" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"
fi

out=build-fuzz
fuzzers=$out/tests/fuzz

# Seed corpora, rebuilt on every run from the shipped content and tests/fuzz/seeds.
make_seeds() {
  local s=$out/seeds
  rm -rf "$s"
  mkdir -p "$s"/{fuzz_wav,fuzz_mesh,fuzz_anim,fuzz_preferences,fuzz_command_line,fuzz_content,fuzz_army_code,fuzz_replay}
  cp content/sounds/*.wav "$s/fuzz_wav/"
  cp tests/fuzz/seeds/mesh/* "$s/fuzz_mesh/"
  local f n=0
  for f in content/anim/*.clip.json; do { printf '\0'; cat "$f"; } >"$s/fuzz_anim/clip-$((n++))"; done
  for f in content/anim/*.controller.json; do { printf '\1'; cat "$f"; } >"$s/fuzz_anim/controller-$((n++))"; done
  cp tests/fuzz/seeds/preferences/* "$s/fuzz_preferences/"
  cp tests/fuzz/seeds/army_code/* "$s/fuzz_army_code/"
  cp tests/fuzz/seeds/replay/* "$s/fuzz_replay/"
  # Command lines: arguments separated by NUL; "@P" names a placement file holding the last part.
  n=0
  while IFS= read -r line; do
    printf '%s' "$line" | tr '|' '\0' >"$s/fuzz_command_line/line-$((n++))"
  done <<'LINES'
--level|5|--auto|--frame-time|0.02|--speed|2|
--level|12|--placement|@P|--seed|7|[{"troop": 0, "x": 15, "z": -3, "rotation": -90}, {"troop": 2, "x": 21, "z": 5}]
--level|0|--placement|@P|[{"troop": 4, "x": 11, "z": 9, "rotation": 45}]
--describe|--level|107|
--level|40|--army|SF1-BhMDRwcDRwgBNwcBNwgCFwAgJxhZhFGtBw|--speed|0.5|
--level|2|--army|@@P|SF1-AQMACEccwrb4
--mass|2000|--max-seconds|5|--frame-time|0.0166|
--level|3|--auto|--screenshot|/dev/null|--screenshot-seconds|1|
--headless|--frames|10|--scene|Menu|
--scene|Plains|--phone|--width|800|--height|600|
--help|
--replay|@P|--speed|2|{"replay": 2, "version": "0.9.0", "level": 7, "placement": [{"troop": 3, "x": 11, "y": 0.5, "z": -1, "rotation": -90, "after": 3}], "seed": 9, "simulation": "rows", "winner": "player", "digest": "81c1d1bbdfe9a8b1"}
LINES
  # Content: scene, template and data asset separated by NUL.
  local scene tpl
  n=0
  for scene in tests/fuzz/seeds/content/Fuzz.scene.json content/scenes/Demo.json content/scenes/Showcase.json \
    content/scenes/Startup.json "content/scenes/End screen.json" content/scenes/Plains.json; do
    for tpl in tests/fuzz/seeds/content/Fuzz.template.json content/templates/Swordsman.json \
      content/templates/Archer.json; do
      { cat "$scene"; printf '\0'; cat "$tpl"; printf '\0'; cat tests/fuzz/seeds/content/Fuzz.data.json; } \
        >"$s/fuzz_content/seed-$((n++))"
    done
  done
  { cat tests/fuzz/seeds/content/Fuzz.scene.json; printf '\0\0'; cat "content/data/Level data.json"; } \
    >"$s/fuzz_content/seed-$((n++))"
}
make_seeds

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy
mkdir -p "$out/logs"

run_one() { # target seconds corpus-dir...
  local t=$1 secs=$2; shift 2
  mkdir -p "$out/artifacts/$t"
  "$fuzzers/$t" -max_total_time="$secs" -timeout=30 -rss_limit_mb=4096 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" "$@" >"$out/logs/$t.log" 2>&1
}

summary() { # target
  local log=$out/logs/$1.log
  local execs rate
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  printf '%-20s execs %-10s exec/s %s\n' "$1" "${execs:-?}" "${rate:-?}"
}

case $mode in
smoke)
  secs=${2:-8}
  failed=0
  for t in "${targets_all[@]}"; do
    # A fresh folder: the smoke run starts from the seeds alone and keeps nothing.
    work=$(mktemp -d)
    if run_one "$t" "$secs" "$work" "$out/seeds/$t"; then summary "$t"; else
      echo "$t: FAILED, see $out/logs/$t.log and $out/artifacts/$t/" >&2
      tail -30 "$out/logs/$t.log" >&2
      failed=1
    fi
    rm -rf "$work"
  done
  exit $failed
  ;;
run)
  secs=${2:?"scripts/fuzz.sh run SECONDS [TARGET...]"}
  shift 2
  targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=("${targets_all[@]}")
  pids=()
  for t in "${targets[@]}"; do
    mkdir -p "$out/corpus/$t"
    run_one "$t" "$secs" "$out/corpus/$t" "$out/seeds/$t" &
    pids+=($!)
  done
  failed=0
  for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then summary "${targets[$i]}"; else
      echo "${targets[$i]}: FAILED, see $out/logs/${targets[$i]}.log and $out/artifacts/${targets[$i]}/" >&2
      failed=1
    fi
  done
  exit $failed
  ;;
*)
  echo "usage: scripts/fuzz.sh smoke [SECONDS] | run SECONDS [TARGET...]" >&2
  exit 2
  ;;
esac
