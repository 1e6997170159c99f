#!/usr/bin/env bash
# Makes the portable Windows copy, Quarnel-<version>-windows-x64.zip, in build-windows/ from the
# Windows build that scripts/windows-test.sh has built, with CPack (CMakePresets.json's package
# preset "windows"; cmake/WindowsPackage.cmake says what goes in and checks the copy: what its
# files load is in it or Windows' own, and each DLL in it is loaded by something). Prints what
# the copy loads, and the zip's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-windows/Quarnel.exe ]; then
  echo "build-windows/Quarnel.exe is missing: build with Qt for Windows first" \
       "(scripts/windows-test.sh)" >&2
  exit 1
fi
# Verbose: CPack shows the install's own messages only so.
if ! output=$(cpack --preset windows --verbose 2>&1); then
  grep -v '^CPack Verbose: ' <<<"$output" >&2
  exit 1
fi
sed -nE 's/^CPack Verbose: (The copy loads .*)/\1/p' <<<"$output"
zip_file=$(sed -nE 's/^CPack: - package: (.*) generated\.$/\1/p' <<<"$output")
[ -n "$zip_file" ] || { echo "$output" >&2; echo "CPack made no zip" >&2; exit 1; }
echo "$zip_file"
