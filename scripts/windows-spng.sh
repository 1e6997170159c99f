#!/usr/bin/env bash
# Fetches Debian's source package of libspng, the PNG codec's library, and unpacks it into
# BUILD_DIR/libspng (build-windows/libspng unless given), where the Windows build compiles it for
# MinGW-w64 (CMakePresets.json's "windows", cmake/FindSPNG.cmake): Debian has no libspng built
# for MinGW-w64. The version is the one of Debian's libspng-dev here (installed, or else the one
# apt would install), so that Linux and Windows read PNG with the same library.
#   scripts/windows-spng.sh [BUILD_DIR]
# apt fetches it through a deb-src entry of its own, made from this system's Debian entries, with
# its lists in a temporary folder of the build folder: the system's apt configuration and lists
# stay as they are. apt checks what it fetches against the archive's signed index, as it does
# for any package, and dpkg-source checks the files against the .dsc's checksums again as it
# unpacks them. Safe to run again: nothing is fetched while the wanted version is unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-windows}
target=$build_dir/libspng
stamp=$target/debian-version

version=$(dpkg-query -W -f='${Version}' libspng-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  version=$(apt-cache policy libspng-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
fi
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  echo "windows-spng: apt knows no libspng-dev: cannot tell which libspng to fetch" >&2
  exit 1
fi
if [ -f "$target/spng/spng.c" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  exit 0
fi

mkdir -p "$build_dir"
work=$(mktemp -d "$build_dir/libspng-fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/etc/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial" \
         "$work/fetched"
: >"$work/etc/sources.list"
# The system's entries for Debian's own archive (its mirror, security and updates suites), each
# fetching source packages instead of binary ones.
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:/ && /debian-archive-keyring|debian\.org/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' "$file" \
    >>"$work/etc/sources.list.d/debian-src.sources"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' "$file" \
    >>"$work/etc/sources.list"
done

apt_options=(-o "Dir::Etc::SourceList=$(realpath "$work/etc/sources.list")"
             -o "Dir::Etc::SourceParts=$(realpath "$work/etc/sources.list.d")"
             -o "Dir::State::Lists=$(realpath "$work/lists")"
             -o "Dir::Cache=$(realpath "$work/cache")")
# As root apt downloads as its own user, who may not write into the build folder.
if [ "$(id -u)" -eq 0 ]; then
  apt_options+=(-o APT::Sandbox::User=root)
fi
echo "windows-spng: fetching Debian's source package libspng $version"
apt-get "${apt_options[@]}" -qq update
(cd "$work/fetched" && apt-get "${apt_options[@]}" -qq source --download-only "libspng=$version")

# dpkg-source warns that it cannot check the uploader's signature without Debian's keyring; the
# files were checked against the archive's signed index above.
dsc=$(echo "$work"/fetched/libspng_*.dsc)
if ! log=$(dpkg-source --require-strong-checksums -x "$dsc" "$work/unpacked" 2>&1); then
  echo "$log" >&2
  echo "windows-spng: the source package could not be unpacked" >&2
  exit 1
fi
echo "$version" >"$work/unpacked/debian-version"
rm -rf "$target"
mv "$work/unpacked" "$target"
echo "windows-spng: libspng $version unpacked into $target"
