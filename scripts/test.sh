#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest (CMakePresets.json's preset
# "default", in build/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --preset default --parallel "$(nproc)"
