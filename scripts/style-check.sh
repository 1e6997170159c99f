#!/usr/bin/env bash
# The project's style, checked: clang-format (.clang-format) over every tracked C++ file, printing
# the diff of each file that differs from its formatted self, and clang-tidy (.clang-tidy, the
# naming rules) over every C++ source of the default build, through its compile_commands.json.
# Fails when either finds anything.
#
#   scripts/style-check.sh            both
#   scripts/style-check.sh --format   the formatting alone (needs no build)
#   scripts/style-check.sh --tidy     the names alone
#   scripts/style-check.sh --tidy --changed [BASE]
#                                     the names in the sources changed since BASE (default: the
#                                     commit before HEAD, its first parent for a merge) and in
#                                     the sources that include a changed header
#   scripts/style-check.sh --fix      formats every tracked C++ file in place, checks nothing
#
# Installs clang-format and clang-tidy when missing (scripts/install-deps.sh --style). The names
# need a configured build: build/ (CMakePresets.json's "default", which scripts/test.sh makes),
# or $BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

format=1
tidy=1
fix=0
changed_since=
while (($# > 0)); do
  case $1 in
    --format) tidy=0 ;;
    --tidy) format=0 ;;
    --fix) fix=1 ;;
    --changed)
      changed_since=HEAD~1
      if (($# > 1)) && [[ $2 != --* ]]; then
        changed_since=$2
        shift
      fi
      ;;
    *)
      echo "usage: $0 [--format | --tidy [--changed [BASE]] | --fix]" >&2
      exit 2
      ;;
  esac
  shift
done

# The layout alone (the test command's check) needs only clang-format, which the test command's
# own set-up installs: it installs nothing from inside a test.
if ((tidy || fix)) || ! command -v clang-format-14 >/dev/null; then
  scripts/install-deps.sh --style
fi
# One version, so that every machine formats alike.
clang_format=clang-format-14
clang_tidy=clang-tidy-14

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "Not a git checkout: the style check covers the tracked files." >&2
  exit 2
fi
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')

if ((fix)); then
  printf '%s\0' "${sources[@]}" | xargs -0 "$clang_format" -i
  echo "Formatted ${#sources[@]} files."
  exit 0
fi

status=0

if ((format)); then
  # One clang-format for every file names those that differ; each is then shown as a diff.
  report=$("$clang_format" --dry-run --Werror "${sources[@]}" 2>&1) && formatted=1 || formatted=0
  mapfile -t differing < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' \
    <<<"$report" | sort -u)
  for file in "${differing[@]}"; do
    diff -u --label "a/$file" --label "b/$file" "$file" <("$clang_format" "$file") || true
  done
  if ((${#differing[@]} > 0)); then
    echo "clang-format: ${#differing[@]} of ${#sources[@]} files differ (scripts/style-check.sh" \
         "--fix formats them, git clang-format the lines you changed)" >&2
    status=1
  elif ((!formatted)); then
    echo "$report" >&2
    echo "clang-format failed" >&2
    status=1
  else
    echo "clang-format: ${#sources[@]} files as .clang-format lays them out"
  fi
fi

if ((tidy)); then
  build_dir=${BUILD_DIR:-build}
  database=$build_dir/compile_commands.json
  if [ ! -f "$database" ]; then
    echo "No $database: configure the build first (cmake --preset default, or scripts/test.sh)." >&2
    exit 2
  fi
  # The tracked sources that the build compiles (not the code Qt's tools generate in the build).
  # With --changed, only the changed ones and those that include a changed header.
  changed=()
  if [ -n "$changed_since" ]; then
    mapfile -d '' changed < <(git diff -z --name-only --diff-filter=d "$changed_since" -- '*.cpp' '*.h')
    if ((${#changed[@]} == 0)); then
      echo "clang-tidy: no C++ source changed since $changed_since"
      exit $status
    fi
  fi
  mapfile -d '' units < <(python3 - "$database" "${#changed[@]}" "${changed[@]}" -- "${sources[@]}" <<'EOF'
import json, os, re, sys
database, count = sys.argv[1], int(sys.argv[2])
changed = [os.path.realpath(path) for path in sys.argv[3:3 + count]]
tracked = set(os.path.realpath(path) for path in sys.argv[4 + count:])
files = sorted({os.path.realpath(os.path.join(entry["directory"], entry["file"]))
                for entry in json.load(open(database))})
files = [path for path in files if path in tracked]
if count:
    headers = {os.path.basename(path) for path in changed if path.endswith(".h")}
    include = re.compile(r'^\s*#\s*include\s*["<](?:[^">]*/)?([^/">]+)[">]', re.M)
    def wanted(path):
        if path in changed:
            return True
        with open(path, encoding="utf-8", errors="replace") as source:
            return any(name in headers for name in include.findall(source.read()))
    files = [path for path in files if wanted(path)]
sys.stdout.write("".join(path + "\0" for path in files))
EOF
  )
  if [ -n "$changed_since" ] && ((${#units[@]} == 0)); then
    echo "clang-tidy: no source of the build changed since $changed_since"
    exit $status
  fi
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # Every warning counts; the output of each file is printed whole.
  if ! printf '%s\0' "${units[@]}" |
    xargs -0 -n 1 -P "$(nproc)" sh -c \
      'output=$("$0" -p "$1" --quiet --warnings-as-errors="*" "$2" 2>&1) || { printf "%s\n" "$output"; exit 1; }' \
      "$clang_tidy" "$build_dir" >"$log"; then
    grep -v -E '^[0-9]+ (warning|error)s? (generated|treated as errors)' "$log" >&2 || true
    echo "clang-tidy: findings above (the rules: .clang-tidy)" >&2
    status=1
  else
    echo "clang-tidy: ${#units[@]} sources and their headers keep .clang-tidy's names"
  fi
fi

exit $status
