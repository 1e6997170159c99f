#!/usr/bin/env bash
# Cross-builds the core, quarnel-cli and the tests that already run on Windows for 64-bit
# Windows into build-windows/ with MinGW-w64 (CMakePresets.json's "windows"), then runs them under
# Wine with ctest: one persistent wineserver for the whole run, in a Wine prefix of the build
# folder's own (so ~/.wine is never touched). Installs what is missing, as root directly, else
# through sudo. Fails on any failed test.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

scripts/install-deps.sh --windows

build_dir=build-windows
# Qt for Windows, unpacked once into the build folder (never into the shared folder it comes
# from), where the preset looks for it; without the archive the core and quarnel-cli are built
# without the window and the drawn pictures (PNG files need no Qt).
qt_archive=${QT_WINDOWS_ARCHIVE:-../shared/qt6-mingw-6.4.2.tar.xz}
mkdir -p "$build_dir"
if [ ! -f "$build_dir/qt6-mingw/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$qt_archive" ]; then
  rm -rf "$build_dir/qt6-mingw"
  tar -C "$build_dir" -xJf "$qt_archive"
fi
if [ ! -f "$build_dir/qt6-mingw/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "No Qt for Windows ($qt_archive): building without the window and the drawn pictures" >&2
fi
# libspng for the PNG codec, from Debian's source package into the build folder (Debian builds
# none for MinGW-w64); the build compiles it.
scripts/windows-spng.sh "$build_dir"
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$(nproc)"
built=$(date +%s)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
# Wine turns file names into Linux ones in the locale's character set: without a UTF-8 locale (a
# bare container, `env -i`) an accented or Japanese name loses its letters on the way. C.UTF-8 is
# always there.
export LC_ALL=C.UTF-8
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
# Windows keeps its fonts in C:\Windows\Fonts: Qt's windows platform lists those, and the
# offscreen platform (the tests, quarnel-cli's pictures) reads them from there. Wine keeps its own
# "MS Sans Serif" and Tahoma elsewhere, where Qt does not see them: they are put where Windows has
# them (its .fon bitmap fonts are left out: Qt then takes a larger size of them).
for font in ms_sans_serif.ttf tahoma.ttf tahomabd.ttf; do
  if [ -f "/usr/share/wine/fonts/$font" ]; then
    ln -sf "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
done

status=0
ctest --preset windows --parallel "$(nproc)" | tee "$build_dir/ctest.log" || status=1
finished=$(date +%s)

# The portable copy, when the window was built: the zip is made, unpacked into a fresh folder
# and run from there, with nothing of the build beside it.
package_status=skipped
if [ -f "$build_dir/Quarnel.exe" ]; then
  package_status=failed
  check=$(mktemp -d)
  trap 'rm -rf "$check"; "$wineserver" -k 2>/dev/null || true' EXIT
  if scripts/windows-package.sh >"$build_dir/package.log"; then
    zip_file=$(tail -n 1 "$build_dir/package.log")
    unzip -q "$zip_file" -d "$check"
    copy=$(echo "$check"/Quarnel-*-windows-x64)
    version=$(basename "$copy" | sed -E 's/^Quarnel-(.*)-windows-x64$/\1/')
    scripts/windows-check-copy.sh "$copy" "$version" && package_status=passed
  fi
  [ "$package_status" = passed ] || status=1
fi
packaged=$(date +%s)

# The word after each test's dots: Passed, ***Skipped, ***Failed, ***Timeout, ***Exception...
results=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: [^ ]+ \.+ *(\*\*\*)?([A-Za-z]+).*/\2/p' \
  "$build_dir/ctest.log")
passed=$(grep -cx Passed <<<"$results" || true)
skipped=$(grep -cx Skipped <<<"$results" || true)
failed=$(grep -cvxE 'Passed|Skipped' <<<"$results" || true)
echo
echo "Windows (MinGW-w64 build, run under Wine): built in $((built - started)) s," \
     "tested in $((finished - built)) s, zip made and checked in $((packaged - finished)) s"
echo "windows: $passed passed, $failed failed, $skipped skipped; the zip's copy: $package_status"
[ "$failed" -eq 0 ] || status=1
exit $status
