#!/usr/bin/env bash
# Checks the rules of the code's shape that docs/architecture.md (Layers, Conventions) states, on
# the tracked files: each fault is printed with its file, and the exit status is 1 when there is
# any. Run by scripts/test.sh before it builds; takes a second.
#
#   1. A wrapped module's part with no scene graph includes no core or scene-layer header, and its
#      components and System sit under sf/<module>/scene/.
#   2. Engine code opens only its module's namespace (sf::<module>, or plain sf for forward
#      declarations and FieldTraits specialisations) and includes no game header; game::<folder>
#      is opened only in that folder.
#   3. Libraries, tests and benchmarks are named after their folders.
#   4. tests/engine links no game library and includes no game header; a test folder shares its
#      helpers through a <folder>_test_support target, not include paths or ../ sources.
#   5. One file-name case per tree: snake_case in engine/, tools/, tests/ and bench/, PascalCase in
#      game/ (main.cpp aside).
#   6. No build scaffolding: $<TARGET_NAME_IF_EXISTS>, if(TARGET ...), SF_APP_HAS_* guards.
#   7. No timing figures (milliseconds, microseconds, "x faster") in the guides: Markdown outside
#      bench/results/ and docs/notes/.
#   8. bench/results/ holds, beside its README and by-hand/, only the files scripts/bench.sh
#      writes: a .json that names the script as its command and a .md of the same name.
set -euo pipefail
cd "$(dirname "$0")/.."
faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}
files() { git ls-files -- "$@"; }

# 1. The two layers of every module that wraps a library (the ones with a scene/ folder).
for dir in engine/*/scene; do
  m=$(basename "$(dirname "$dir")")
  while IFS= read -r f; do
    case $f in */scene/*) continue ;; esac
    if grep -nE '#include\s*<sf/(core/|[a-z]+/scene/)' "$f" >/dev/null; then
      fault "$f: the $m part with no scene graph includes $(grep -ohE '<sf/(core/|[a-z]+/scene/)[^>]*>' "$f" | head -1)"
    fi
    if grep -nE '(public|:)\s*(sf::)?(Component|Behaviour|System)\b\s*\{' "$f" >/dev/null; then
      fault "$f: a component or System of $m outside sf/$m/scene/"
    fi
  done < <(files "engine/$m/*.cpp" "engine/$m/*.hpp" "engine/include/sf/$m/*.hpp")
done

# 2. Engine namespaces.
for dir in engine/*/; do
  m=$(basename "$dir")
  case $m in include | base | core) continue ;; esac
  while IFS= read -r line; do
    ns=${line#*namespace }
    ns=${ns%% *}
    case $ns in "sf::$m" | "sf::$m::"* | sf) ;; *) fault "${line%%:*}: namespace $ns in engine/$m (the rule: sf::$m)" ;; esac
  done < <(files "engine/$m/*" "engine/include/sf/$m/*" | grep -E '\.(cpp|hpp)$' |
    xargs -r grep -HnoE '^\s*namespace sf(::[a-z_:]+)?\b' | sed -E 's/:[0-9]+:\s*/: /')
done

# Game namespaces: game::<folder> only in that folder (game and game::detail anywhere in game/).
while IFS= read -r line; do
  f=${line%%:*}
  ns=${line##*game::}
  folder=$(basename "$(dirname "$f")")
  case $ns in "$folder" | "$folder::"* | detail | "detail::"*) ;; *) fault "$f: namespace game::$ns outside game's $ns folder" ;; esac
done < <(files 'game/*.cpp' 'game/*.hpp' | xargs -r grep -HoE '^\s*namespace game::[a-z_:]+' || true)
# The engine never includes the game.
while IFS= read -r line; do
  fault "$line: engine code includes a game header"
done < <(files 'engine/*.cpp' 'engine/*.hpp' | xargs -r grep -HnE \
  '#include\s*"(app|battle|camera|campaign|frontend|host|replay|settings|simulation)/' || true)

# 3. Target names after folders. A second target in one folder adds what it holds after the
# folder's name; programs (add_executable) keep the names users type and are not checked.
expected_prefix() { # folder -> the prefix its targets start with
  local d=$1 rest
  case $d in
    engine/*)
      rest=${d#engine/}
      echo "sf_${rest//\//_}"
      ;;
    game/*) echo "sf_game_$(basename "$d")" ;;
    tools/*) echo "sf_tool_${d#tools/}" ;;
    tests/engine/*)
      rest=${d#tests/engine/}
      echo "sf_${rest//\//_}"
      ;;
    tests/game/*) echo "sf_game_${d#tests/game/}" ;;
    tests/e2e/*) echo "sf_e2e_${d#tests/e2e/}" ;;
    tests/support) echo "sf_test_support" ;;
    bench/*) echo "sf_${d#bench/}" ;;
    *) echo "" ;;
  esac
}
while IFS= read -r cm; do
  d=$(dirname "$cm")
  prefix=$(expected_prefix "$d")
  [ -n "$prefix" ] || continue
  while IFS= read -r t; do
    case $t in "$prefix" | "${prefix}_"*) ;; *) fault "$cm: target $t (the rule: $prefix or ${prefix}_<what>)" ;; esac
    case $d in
      tests/*) case $t in *_tests | *_test_support) ;; *) fault "$cm: test target $t does not end in _tests or _test_support" ;; esac ;;
      bench/*) case $t in *_bench) ;; *) fault "$cm: benchmark target $t does not end in _bench" ;; esac ;;
    esac
  done < <(grep -oE '^\s*(sf_library|sf_test|sf_bench|add_library)\(\s*[A-Za-z0-9_-]+' "$cm" | sed -E 's/.*\(\s*//')
done < <(files 'engine/*CMakeLists.txt' 'game/*CMakeLists.txt' 'tools/*CMakeLists.txt' 'tests/*CMakeLists.txt' \
  'bench/*CMakeLists.txt')

# 4. Engine tests test engine code only.
# A test folder shares its helpers through a <folder>_test_support target, never through include
# paths or sources of another folder.
while IFS= read -r line; do
  fault "$line: share test helpers through a _test_support target"
done < <(files 'tests/*CMakeLists.txt' 'bench/*CMakeLists.txt' | grep -v '^tests/support/' |
  xargs -r grep -HnE 'target_include_directories|\.\./' | grep -vE 'target_include_directories\(\s*[a-z_]+_test_support ' || true)
while IFS= read -r line; do
  fault "$line: include another folder's helper through its _test_support target"
done < <(files 'tests/*' 'bench/*' | grep -E '\.(cpp|hpp)$' | xargs -r grep -HnE '#include\s*"\.\./' || true)

while IFS= read -r line; do
  fault "$line: an engine test links a game library"
done < <(files 'tests/engine/*CMakeLists.txt' | xargs -r grep -HnE '\b(sf_game_[a-z_]+|sixfronts[a-z-]*)\b' || true)
while IFS= read -r line; do
  fault "$line: an engine test includes a game header"
done < <(files 'tests/engine/*.cpp' 'tests/engine/*.hpp' | xargs -r grep -HnE \
  '#include\s*"(app|battle|camera|campaign|frontend|host|replay|settings|simulation)/' || true)

# 5. File-name case.
while IFS= read -r f; do
  fault "$f: C++ file names in ${f%%/*}/ are snake_case"
done < <(files 'engine/*' 'tools/*' 'tests/*' 'bench/*' | grep -E '\.(c|cc|cpp|h|hpp)$' | grep -E '/[^/]*[A-Z][^/]*$' || true)
while IFS= read -r f; do
  fault "$f: C++ file names in game/ are PascalCase, after the class"
done < <(files 'game/*' | grep -E '\.(cpp|hpp)$' | grep -vE '/([A-Z][A-Za-z0-9]*|main)\.(cpp|hpp)$' || true)

# 6. Scaffolding of the parallel build-up. (cmake/SixFronts.cmake names the generator expressions
# only to refuse them.)
while IFS= read -r line; do
  fault "$line: name libraries plainly, never under a condition"
done < <(files '*CMakeLists.txt' '*.cmake' | grep -v '^cmake/SixFronts.cmake$' |
  xargs -r grep -HnE 'TARGET_NAME_IF_EXISTS|TARGET_EXISTS|if\s*\(\s*(NOT\s+)?TARGET\b|SF_APP_HAS_' || true)
while IFS= read -r line; do
  fault "$line: a guard of the parallel build-up"
done < <(files '*.cpp' '*.hpp' | xargs -r grep -HnE '\bSF_APP_HAS_[A-Z_]+' || true)

# 7. Timing figures in guides.
while IFS= read -r line; do
  fault "$line: a timing figure in a guide (figures go to bench/results/, made by scripts/bench.sh)"
done < <(files '*.md' | grep -vE '^(bench/results|docs/notes)/' |
  xargs -r grep -HnE '[0-9][0-9.,]* ?(ms|µs|us)\b|[0-9.]+ ?x (faster|slower)|ms ?(/|per) ?step' || true)

# 8. Benchmark results are made by the bench script.
while IFS= read -r f; do
  case $f in
    bench/results/README.md | bench/results/by-hand/*) ;;
    *.json)
      grep -q '"command": "bash scripts/bench.sh' "$f" || fault "$f: not written by scripts/bench.sh (by hand: by-hand/)"
      [ -f "${f%.json}.md" ] || fault "$f: its summary ${f%.json}.md is missing"
      ;;
    *.md) [ -f "${f%.md}.json" ] || fault "$f: no ${f%.md}.json beside it: not written by scripts/bench.sh" ;;
    *) fault "$f: scripts/bench.sh writes only .json and .md files" ;;
  esac
done < <(files 'bench/results/*')

if [ "$faults" -gt 0 ]; then
  echo "$faults faults against the rules of docs/architecture.md (Layers, Conventions)" >&2
  exit 1
fi
echo "the code's shape follows docs/architecture.md"
