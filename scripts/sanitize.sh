#!/usr/bin/env bash
# Builds the core, the command line, the window and every test a second time with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/, and runs the whole suite
# there (the window's tests offscreen): CMakePresets.json's workflow "sanitize". Any sanitizer
# report, leaks included, stops the test that made it and fails the run: the preset's options
# make a report abort the process that made it (exit status 86 where it cannot abort), so that it
# never passes for a program's own failure, and hold while building too, which lists the tests by
# running the test programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc) CTEST_PARALLEL_LEVEL=$(nproc) cmake --workflow --preset sanitize
