#!/usr/bin/env bash
# The window program's command line on a system without a display: help, the version and a
# command line that is refused are answered before anything would need one (Qt's xcb platform
# with no DISPLAY aborts the program, exit 134, once the window's application is made).
# Usage: NoDisplayTest.sh QUARNEL
set -uo pipefail
quarnel=$1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS TEXT ARGUMENT... : Quarnel ARGUMENT... without a display exits with STATUS, and
# what it printed holds TEXT.
expect() {
  local status=$1 text=$2
  shift 2
  local out got
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$quarnel" "$@" 2>&1)
  got=$?
  [[ $got -eq $status && $out == *"$text"* ]] ||
    fail "Quarnel $*: expected exit $status and '$text', got exit $got: $out"
}

expect 1 "Unknown option 'bogus'." --bogus
expect 1 "Unknown option 'bogus'." -platform xcb --bogus
expect 1 "Unknown option 'help-all'." --help-all
expect 1 "Only one file can be opened" a.img b.img
expect 0 "[FILE]" --help
expect 0 "Quarnel Composer" -style fusion --version

help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$quarnel" --help 2>/dev/null)
[[ $help != *help-all* ]] || fail "--help offers --help-all: $help"

((failures == 0)) || exit 1
echo "Quarnel without a display: all checks passed"
