#!/usr/bin/env bash
# Long runs of the window walks: scripts/walk-long.sh <first seed> <walks> [steps per walk]
# Builds the walk test into build/ (or $BUILD_DIR), plays the walks of seeds <first seed> on
# (150 steps each unless given) on the real window offscreen, and appends the run to the walk
# record, tests/ui/walk/record.txt: a line naming the seeds, the steps, the commit walked
# ("+changes" when the work tree differed from it), the date, the seconds and the result, then
# the command and what the run printed (its summary, and each divergence with the shortest walk
# that still fails, ready to keep in tests/ui/walk/WindowWalkTest.cpp). The full log stays in
# the build folder. Commit the record with the figures taken from it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ && $2 =~ ^[0-9]+$ && ${3:-150} =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <first seed> <walks> [steps per walk]" >&2
  exit 2
fi
first=$1
walks=$2
steps=${3:-150}
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
# A build folder that exists keeps its own configuration; a new one is the test command's.
[ -f "$build_dir/CMakeCache.txt" ] || cmake --preset default -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target window_walk_tests >/dev/null

commit=$(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD -- . ':!tests/ui/walk/record.txt' 2>/dev/null || commit="$commit+changes"
log="$build_dir/walk-long-$first.log"
command=(env QT_QPA_PLATFORM=offscreen "QUARNEL_WALK_SEEDS=$first:$walks"
         "QUARNEL_WALK_STEPS=$steps" "$build_dir/tests/ui/walk/window_walk_tests"
         --gtest_filter=WindowWalk.LongRun)
started=$(date +%s)
result=0
"${command[@]}" >"$log" 2>&1 || result=$?
{
  echo "window_walk seeds=$first-$((first + walks - 1)) steps_per_walk=$steps commit=$commit" \
       "date=$(date -u -d "@$started" +%FT%TZ) seconds=$(( $(date +%s) - started ))" \
       "result=$([ $result -eq 0 ] && echo none-found || echo "FAILED-exit-$result")"
  echo "    \$ ${command[*]}"
  # What the walks printed, without the test runner's frame and the platform's warnings.
  grep -v -E '^\[|^Note: |^walks [0-9]+, steps|^QImage::|^$' "$log" | sed 's/^/    /'
} >>tests/ui/walk/record.txt
exit $result
