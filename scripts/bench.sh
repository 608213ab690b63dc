#!/usr/bin/env bash
# Builds the benchmark programs under bench/ (every sf_*_bench target) in a RelWithDebInfo build,
# runs them, and writes one dated results file per machine to bench/results/: the programs' Google
# Benchmark JSON merged into one file with the run's context, and a short Markdown summary.
#
#   bash scripts/bench.sh                      # every benchmark, then a whole 2,000 a side battle
#                                              # (tens of minutes on a loaded machine)
#   bash scripts/bench.sh --quick              # a few minutes: short runs, largest cases left out
#   bash scripts/bench.sh --filter 'Crowd'     # only benchmarks whose name matches (a regex)
#   bash scripts/bench.sh --programs 'nav anim' --cpu 3 --note 'other builds running'
#
# Options:
#   --quick            --benchmark_min_time=0.05, and the largest cases (10,000 agents, the plain
#                      target choice among thousands, ...; see quick_exclude below) left out;
#                      no whole battle. The files are named ...-quick.
#   --filter REGEX     Google Benchmark's --benchmark_filter for every program (with --quick the
#                      quick exclusions still apply).
#   --programs LIST    only the programs whose target name contains one of these words.
#   --cpu N            pin every program to CPU N (taskset), so runs on a shared machine compare.
#   --build DIR        the build folder (default build, the one scripts/test.sh and play.sh use).
#   --machine NAME     the machine's name in the file name (default: CPU model and core count).
#   --note TEXT        a sentence stored in both files (what else ran on the machine, ...).
#   --out DIR          where the files go (default bench/results).
#   --no-build         run what is built already.
#
# Programs that draw (sf_render_bench, sf_mass_render_bench: today's scene-object battle against the
# mass battle's view on the machine's OpenGL) run under SDL_VIDEODRIVER=offscreen unless it is set.
#
# Benchmarks are never run by ctest; their figures go to bench/results/, never into READMEs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmdline="bash scripts/bench.sh"
for a in "$@"; do
  if [[ $a =~ ^[A-Za-z0-9_./:=,+-]+$ ]]; then cmdline+=" $a"; else cmdline+=" '${a//\'/\'\\\'\'}'"; fi
done

quick=0 filter="" programs="" cpu="" build=build machine="" note="" out=bench/results dobuild=1
usage() { sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --filter) filter=$2; shift ;;
    --programs) programs=$2; shift ;;
    --cpu) cpu=$2; shift ;;
    --build) build=$2; shift ;;
    --machine) machine=$2; shift ;;
    --note) note=$2; shift ;;
    --out) out=$2; shift ;;
    --no-build) dobuild=0 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "bench.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
  esac
  shift
done
for tool in python3 cmake; do
  command -v "$tool" >/dev/null || { echo "bench.sh: needs $tool (tools/install-deps.sh installs it)" >&2; exit 1; }
done
if [ -n "$cpu" ] && ! command -v taskset >/dev/null; then
  echo "bench.sh: --cpu needs taskset (package util-linux)" >&2; exit 1
fi

if [ "$dobuild" = 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_BENCH=ON >/dev/null
fi
btype=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$btype" != RelWithDebInfo ]; then
  echo "bench.sh: $build is a '$btype' build; benchmarks are compared in RelWithDebInfo builds" >&2
  exit 1
fi
# Every benchmark target the build knows, whatever folder it sits in.
mapfile -t targets < <(cmake --build "$build" --target help | grep -oE '\bsf_[A-Za-z0-9_]+_bench\b' | sort -u)
if [ -n "$programs" ]; then
  keep=()
  for t in "${targets[@]}"; do
    for w in $programs; do [[ $t == *"$w"* ]] && { keep+=("$t"); break; }; done
  done
  targets=("${keep[@]}")
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "bench.sh: no benchmark target matches (is SF_BENCH on in $build?)" >&2; exit 1
fi
battle=0
if [ "$quick" = 0 ] && [ -z "$filter" ] && [ -z "$programs" ]; then battle=1; fi
if [ "$dobuild" = 1 ]; then
  extra=(); [ "$battle" = 1 ] && extra=(sixfronts-battle)
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" "${extra[@]}"
fi

# Quick mode leaves out the cases that take most of a full run (each is still run in full mode).
# The plain reference paths of target choice at 2,000 and more soldiers take over a minute alone.
# SceneVsMass/2000 and Mass/50000 (sf_mass_render_bench) set up whole big battles before drawing.
quick_exclude='/10000|plain/spread/(2000|4000)|plain/nearest/4000|BM_Battle(Opening|Melee)/4000|BM_CrowdStep/4000/[0-9]|SceneVsMass/2000|Mass/50000'

date=$(date -u +%F)
cores=$(nproc)
if [ -z "$machine" ]; then
  model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
  machine=$(printf '%s' "${model:-$(hostname)}" | tr 'A-Z' 'a-z' | sed -E 's/\((r|tm)\)//g; s/(cpu|processor)//g; s/@.*//; s/[^a-z0-9]+/-/g; s/^-+|-+$//g')
fi
name="$date-$machine-${cores}c"
[ "$quick" = 1 ] && name="$name-quick"
mkdir -p "$out"
n=1 base=$name
while [ -e "$out/$name.json" ]; do n=$((n + 1)); name="$base-$n"; done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=(); [ -n "$cpu" ] && pin=(taskset -c "$cpu")
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date -u +%FT%TZ)
failed=()
for t in "${targets[@]}"; do
  exe=$(find "$build/bench" -type f -name "$t" -perm -u+x | head -1)
  if [ -z "$exe" ]; then echo "bench.sh: $t was not built" >&2; failed+=("$t"); continue; fi
  args=(--benchmark_out="$tmp/$t.json" --benchmark_out_format=json)
  run_filter=$filter
  if [ "$quick" = 1 ]; then
    args+=(--benchmark_min_time=0.05)
    # This Google Benchmark takes one filter: list the cases the filter (if any) keeps, drop the
    # quick exclusions, and name the rest exactly.
    mapfile -t names < <("$exe" --benchmark_list_tests ${filter:+"--benchmark_filter=$filter"} 2>/dev/null |
      grep -vE "$quick_exclude" || true)
    if [ ${#names[@]} -eq 0 ]; then echo "== $t: nothing to run"; continue; fi
    run_filter="^($(printf '%s\n' "${names[@]}" | sed -E 's#[][().*+?^$|\\{}]#\\&#g' | paste -sd'|'))\$"
  fi
  [ -n "$run_filter" ] && args+=("--benchmark_filter=$run_filter")
  echo "== $t"
  if ! "${pin[@]}" "$exe" "${args[@]}"; then failed+=("$t"); fi
done
battle_json=""
if [ "$battle" = 1 ]; then
  echo "== sixfronts-battle --level 0 --mass-scene 2000 (a whole 2,000 a side battle)"
  battle_json=$("${pin[@]}" "$build/tools/battle/sixfronts-battle" --level 0 --mass-scene 2000 || true)
  echo "$battle_json"
fi
end=$(date -u +%FT%TZ)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

export B_DATE="$date" B_START="$start" B_END="$end" B_BTYPE="$btype" B_MACHINE="$machine" \
  B_CORES="$cores" B_CPU="$cpu" B_QUICK="$quick" B_FILTER="$filter" B_LOAD0="$load_before" \
  B_LOAD1="$load_after" B_NOTE="$note" B_FAILED="${failed[*]:-}" B_BATTLE="$battle_json" B_BUILD="$build" B_CMDLINE="$cmdline"
python3 - "$tmp" "$out/$name" <<'EOF'
import json, os, subprocess, sys
tmp, dest = sys.argv[1], sys.argv[2]
E = os.environ
def git(*a):
    try: return subprocess.run(["git", *a], capture_output=True, text=True).stdout.strip()
    except OSError: return ""
ctx = {
    "date": E["B_DATE"], "start": E["B_START"], "end": E["B_END"],
    "commit": git("rev-parse", "HEAD"), "dirty": bool(git("status", "--porcelain", "--untracked-files=no")),
    "build_type": E["B_BTYPE"], "compiler": "", "machine": E["B_MACHINE"], "cpu_model": "",
    "cores": int(E["B_CORES"]), "pinned_cpu": E["B_CPU"] or None, "quick": E["B_QUICK"] == "1",
    "filter": E["B_FILTER"] or None, "load_average_before": E["B_LOAD0"], "load_average_after": E["B_LOAD1"],
    "command": E["B_CMDLINE"], "note": E["B_NOTE"] or None, "failed": E["B_FAILED"].split(),
}
for line in open("/proc/cpuinfo"):
    if line.startswith("model name"):
        ctx["cpu_model"] = line.split(":", 1)[1].strip(); break
for line in open(os.path.join(E["B_BUILD"], "CMakeCache.txt")):
    if line.startswith("CMAKE_CXX_COMPILER:"):
        ctx["compiler"] = subprocess.run([line.split("=", 1)[1].strip(), "--version"], capture_output=True,
                                         text=True).stdout.splitlines()[0]
progs = {}
for f in sorted(os.listdir(tmp)):
    if f.endswith(".json"):
        with open(os.path.join(tmp, f)) as fh:
            progs[f[:-5]] = json.load(fh)
battle = E["B_BATTLE"].strip()
result = {"context": ctx, "programs": progs}
if battle:
    try: result["battle_2000_a_side"] = {"command": "sixfronts-battle --level 0 --mass-scene 2000", "report": json.loads(battle)}
    except ValueError: result["battle_2000_a_side"] = {"command": "sixfronts-battle --level 0 --mass-scene 2000", "output": battle}
with open(dest + ".json", "w") as fh:
    json.dump(result, fh, indent=1); fh.write("\n")

def fmt(v):  # three significant digits, never in exponent form
    if not isinstance(v, float): return str(v)
    return f"{v:.0f}" if abs(v) >= 100 else f"{v:.3g}" if abs(v) >= 1e-3 or v == 0 else f"{v:.2e}"
skip = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
        "aggregate_unit", "error_occurred", "error_message"}
md = [f"# Benchmarks {ctx['date']}, {ctx['machine']} ({ctx['cores']} cores)", ""]
md.append(f"- Commit {ctx['commit'][:12]}{' (with uncommitted changes)' if ctx['dirty'] else ''}, "
          f"{ctx['build_type']}, {ctx['compiler']}; CPU {ctx['cpu_model']}.")
md.append(f"- Run {ctx['start']} to {ctx['end']}, " + (f"pinned to CPU {ctx['pinned_cpu']}" if ctx['pinned_cpu'] else "not pinned")
          + f"; load average before {ctx['load_average_before']}, after {ctx['load_average_after']}.")
mode = "quick (--benchmark_min_time=0.05, largest cases left out)" if ctx["quick"] else "full"
md.append(f"- Mode: {mode}" + (f"; filter `{ctx['filter']}`" if ctx["filter"] else "") + ".")
md.append(f"- Command: `{ctx['command']}`.")
lib = {d.get("context", {}).get("library_build_type") for d in progs.values()}
if "debug" in lib:
    md.append("- The Google Benchmark library itself (the distribution's package) reports a debug build; the "
              "code it times is the build type above.")
if ctx["note"]: md.append(f"- Note: {ctx['note']}")
if ctx["failed"]: md.append(f"- Failed or not built: {', '.join(ctx['failed'])}.")
md += ["", "Full figures (every counter, the library's own context) in the .json file of the same name.", ""]
for prog, data in progs.items():
    md += [f"## {prog}", "", "| Case | Real time | CPU time | Counters |", "|---|---|---|---|"]
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            md.append(f"| {b['name']} | error: {b.get('error_message', '')} | | |"); continue
        u = b.get("time_unit", "ns")
        counters = ", ".join(f"{k} {fmt(v)}" for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
        md.append(f"| `{b['name']}` | {fmt(b['real_time'])} {u} | {fmt(b['cpu_time'])} {u} | {counters} |")
    md.append("")
if battle:
    md += ["## Whole battle, 2,000 a side", "", "`sixfronts-battle --level 0 --mass-scene 2000`:", "", "```json", battle, "```", ""]
with open(dest + ".md", "w") as fh:
    fh.write("\n".join(md))
print("wrote", dest + ".json", "and", dest + ".md")
EOF
if [ ${#failed[@]} -gt 0 ]; then echo "bench.sh: failed: ${failed[*]}" >&2; exit 1; fi
