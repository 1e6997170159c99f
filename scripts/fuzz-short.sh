#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ and runs each for a few seconds ($FUZZ_SECONDS,
# default 8) from the seed corpus with a fixed seed: about a minute in all. Any finding fails the
# run and is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds=${FUZZ_SECONDS:-8}
source fuzz/fuzz-common.sh

fuzz_build
status=0
for target in "${fuzz_targets[@]}"; do
  work=$(mktemp -d)
  fuzz_run "$target" "$seconds" 1 "$work" || status=1
  rm -rf "$work"
done
exit $status
