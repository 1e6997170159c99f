#!/usr/bin/env bash
# The manual pages: groff formats each without a warning, man-db reads it, and each names the
# project's version.
# Usage: ManualPagesTest.sh VERSION PAGE...
set -uo pipefail
version=$1
shift

failures=0
for page in "$@"; do
  name=$(basename "$page")
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || { echo "FAIL: $name: groff warns:" >&2; echo "$warnings" >&2; failures=$((failures + 1)); }
  # As lintian reads a page: man-db's own warnings, at 80 columns.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "FAIL: $name: man warns:" >&2; echo "$warnings" >&2; failures=$((failures + 1)); }
  grep -q "^\.TH .* \"Quarnel Composer $version\"" "$page" ||
    { echo "FAIL: $name: its .TH line does not name version $version" >&2; failures=$((failures + 1)); }
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
  [[ $text == *NAME* && $text == *SYNOPSIS* && $text == *FILES* ]] ||
    { echo "FAIL: $name: NAME, SYNOPSIS or FILES missing" >&2; failures=$((failures + 1)); }
done
((failures == 0)) || exit 1
echo "manual pages: $# checked"
