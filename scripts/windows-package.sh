#!/usr/bin/env bash
# Makes the portable Windows copy, Quarnel-<version>-windows-x64.zip, from a Windows build folder
# that scripts/windows-test.sh has built (build-windows/, or $BUILD_DIR): Quarnel.exe,
# quarnel-cli.exe and its PNG module, the Qt and MinGW runtime DLLs that these load (found by
# following each file's imports, so nothing else goes in), the platform and style plugins in
# their folders, and the README. Prints what each file loads, and the zip's path last.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-windows}
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
# The version that the build took from project(VERSION).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
[ -n "$version" ] || { echo "No project version in $build_dir/CMakeCache.txt: build first" >&2; exit 1; }
name=Quarnel-$version-windows-x64
for file in Quarnel.exe quarnel-cli.exe libquarnel-cli-qt.dll platforms/qwindows.dll \
            platforms/qoffscreen.dll styles/qwindowsvistastyle.dll; do
  [ -f "$build_dir/$file" ] || { echo "$build_dir/$file is missing: build with Qt for Windows first (scripts/windows-test.sh)" >&2; exit 1; }
done

stage=$build_dir/package/$name
rm -rf "$build_dir/package"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build_dir"/{Quarnel.exe,quarnel-cli.exe,libquarnel-cli-qt.dll} "$stage/"
# The offscreen plugin serves quarnel-cli's pictures, which need no display.
cp "$build_dir"/platforms/{qwindows.dll,qoffscreen.dll} "$stage/platforms/"
cp "$build_dir/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp README.md "$stage/"

imports() { "$objdump" -p "$1" | sed -nE 's/^\s*DLL Name: (.*)$/\1/p'; }

# Every DLL that a file in the copy imports is either in the build folder, where the build put
# what the programs load, or Windows' own. Followed until nothing new comes in.
system_dlls=()
queue=("$stage"/*.exe "$stage"/*.dll "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  needs=$(imports "$file" | tr '\n' ' ')
  echo "${file#"$stage"/}: $needs"
  for dll in $needs; do
    [ -e "$stage/$dll" ] && continue
    found=$(find "$build_dir" -maxdepth 1 -iname "$dll" -print -quit)
    if [ -n "$found" ]; then
      cp "$found" "$stage/"
      queue+=("$stage/$(basename "$found")")
    elif [[ ! " ${system_dlls[*]} " =~ " $dll " ]]; then
      # With a Wine prefix at hand, a DLL that Windows does not have either is an error.
      # (api-ms-win-* names are API sets, which Windows resolves itself, not files.)
      system32=${WINEPREFIX:-}/drive_c/windows/system32
      if [ -d "$system32" ] && [[ ! "$dll" =~ ^api-ms-win- ]] &&
         [ -z "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "$dll (loaded by ${file#"$stage"/}) is neither in $build_dir nor Windows' own" >&2
        exit 1
      fi
      system_dlls+=("$dll")
    fi
  done
done
echo "From Windows: ${system_dlls[*]}"
# Debugging information only (Debian's MinGW runtime DLLs carry theirs: libstdc++-6.dll is 24 MB
# with it, 2 MB without); exported functions stay, quarnel-cli.exe's for its module among them.
"$strip" --strip-debug "$stage"/*.exe "$stage"/*.dll

zip_file=$(realpath "$build_dir")/$name.zip
rm -f "$zip_file"
(cd "$build_dir/package" && zip -q -9 -r -X "$zip_file" "$name")
echo "$zip_file"
