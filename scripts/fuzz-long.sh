#!/usr/bin/env bash
# Long fuzzing runs: scripts/fuzz-long.sh <seconds per target> [target...]
# Builds the targets into build-fuzz/ and runs the named ones (all by default) one after
# another, each for the given time. The corpus grows in build-fuzz/corpus/<target>
# across runs, and a finding is kept in build-fuzz/artifacts/. Every run is appended to the
# fuzzing record, fuzz/record.txt: a line naming the target, the commit fuzzed ("+changes" when
# the work tree differed from it), the date, the seconds and the result, then the final lines
# that libFuzzer printed. Commit the record with the figures taken from it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds per target> [target...]" >&2
  exit 2
fi
seconds=$1
shift
scripts/install-deps.sh
source fuzz/fuzz-common.sh

commit=$(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD -- . ':!fuzz/record.txt' 2>/dev/null || commit="$commit+changes"
fuzz_build
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${fuzz_targets[@]}")
status=0
for target in "${targets[@]}"; do
  if [ -z "${fuzz_max_len[$target]:-}" ]; then
    echo "unknown target: $target (one of: ${fuzz_targets[*]})" >&2
    exit 2
  fi
  started=$(date +%s)
  result=0
  fuzz_run "$target" "$seconds" "$started" "$build_dir/corpus/$target" || result=$?
  {
    echo "$target commit=$commit date=$(date -u -d "@$started" +%FT%TZ)" \
         "seconds=$(( $(date +%s) - started )) result=$([ $result -eq 0 ] && echo none-found || echo "FAILED-exit-$result")"
    fuzz_final_lines "$build_dir/logs/$target.log" | sed 's/^/    /'
  } >>fuzz/record.txt
  [ $result -eq 0 ] || status=1
done
exit $status
