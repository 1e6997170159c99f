#!/usr/bin/env bash
# Long fuzzing runs: scripts/fuzz-long.sh <seconds per target> [target...]
# Builds the targets into build-fuzz/ (or $BUILD_DIR) and runs the named ones (all by default)
# one after another, each for the given time. The corpus grows in build-fuzz/corpus/<target>
# across runs; every run is appended to build-fuzz/fuzz-log.txt (date, target, seconds, exit
# status), and a finding is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds per target> [target...]" >&2
  exit 2
fi
seconds=$1
shift
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-fuzz}
source fuzz/fuzz-common.sh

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
  echo "$(date -u +%FT%TZ) $target $(( $(date +%s) - started )) s exit $result" \
    >>"$build_dir/fuzz-log.txt"
  [ $result -eq 0 ] || status=1
done
exit $status
