#!/usr/bin/env bash
# Builds the core, the command line, the window and every test a second time with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or $BUILD_DIR), and
# runs the whole suite there (the window's tests offscreen). Any sanitizer report, leaks
# included, stops the test that made it and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-sanitize}

# Also in force while building: the build lists the tests by running the test programs.
# A report aborts the process that made it (and has an exit status of its own where aborting is
# not possible), so that it can never pass for a program's own failure: a test that expects
# quarnel-cli to exit with 1 must not pass because a sanitizer ended it with 1.
sanitizer_exit=86
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:exitcode=$sanitizer_exit:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:exitcode=$sanitizer_exit:print_stacktrace=1"
export LSAN_OPTIONS="exitcode=$sanitizer_exit"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The same compiler as the normal build (g++), so that whatever builds there builds here.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
