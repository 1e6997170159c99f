#!/usr/bin/env bash
# Cross-builds the core, quarnel-cli and the tests that already run on Windows for 64-bit
# Windows into build-windows/ (or $BUILD_DIR) with MinGW-w64, then runs them under Wine with
# ctest: one persistent wineserver for the whole run, in a Wine prefix of the build folder's own
# (so ~/.wine is never touched). Installs what is missing, as root directly, else through sudo.
# Fails on any failed test.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

packages=(cmake make g++-mingw-w64-x86-64-posix wine64 googletest libcli11-dev)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

build_dir=${BUILD_DIR:-build-windows}
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
built=$(date +%s)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$(realpath "$build_dir")/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko installer on the first start, and no window: everything runs headless.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# A server may still be running for this prefix (an earlier run ending): it is used as it is.
"$wineserver" -p || true
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The first start makes the prefix (about 12 s); later ones take a fraction of a second.
"$wine" wineboot --init >/dev/null 2>&1 || true

cd "$build_dir"
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 | tee ctest.log || status=1
cd - >/dev/null
finished=$(date +%s)

# The word after each test's dots: Passed, ***Skipped, ***Failed, ***Timeout, ***Exception...
results=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: [^ ]+ \.+ *(\*\*\*)?([A-Za-z]+).*/\2/p' \
  "$build_dir/ctest.log")
passed=$(grep -cx Passed <<<"$results" || true)
skipped=$(grep -cx Skipped <<<"$results" || true)
failed=$(grep -cvxE 'Passed|Skipped' <<<"$results" || true)
echo
echo "Windows (MinGW-w64 build, run under Wine): built in $((built - started)) s," \
     "tested in $((finished - built)) s"
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] || status=1
exit $status
