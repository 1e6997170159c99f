#!/usr/bin/env bash
# The installed programs, after scripts/test.sh: builds the Debian package from the same build
# folder (build/), installs that build into a staging folder with DESTDIR, runs the
# staged quarnel-cli and Quarnel from there (a PNG round trip, a preview through the installed
# picture module, the window offscreen), validates the staged desktop entry and manual pages, and checks that
# the package holds what the install rules install (cmake/Install.cmake is the one list: the
# staged install's manifest) and nothing else. Every version met must be the project's, taken
# from the build (project(VERSION) in CMakeLists.txt). A broken install layout fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "No build in $build_dir: run scripts/test.sh first." >&2
  exit 1
fi
source_dir=$(pwd)
build_path=$(cd "$build_dir" && pwd)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The version, from the one place that names it (as the build read it); every other is checked
# against it: the package's name and control, both programs, the change log.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "No project version in $build_dir/CMakeCache.txt" >&2; exit 1; }

# The package first: it gives the build Debian's layout under /usr, which the staging then has too.
scripts/package.sh
deb=$build_dir/package/quarnel-composer_${version}_amd64.deb
[ -f "$deb" ] || { echo "No package $deb for version $version" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
rm -f "$build_dir/install_manifest.txt"
DESTDIR=$stage cmake --install "$build_dir" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build_dir/CMakeCache.txt")
root=$stage$prefix
echo "Staged under $root"

# ---- What is installed, and where ----
# What the install rules installed, as `cmake --install` recorded it, relative to the prefix:
# the one list, which the package must hold exactly.
mapfile -t installed < <(sed -e "s|^$stage/|/|" "$build_dir/install_manifest.txt" |
  sed -n "s|^$prefix/||p" | LC_ALL=C sort)
[ ${#installed[@]} -gt 0 ] || fail "nothing recorded as installed under $root"
for file in "${installed[@]}"; do
  [ -e "$root/$file" ] || [ -L "$root/$file" ] || fail "recorded but not staged: $prefix/$file"
done
# installed FILE: FILE (relative to the prefix) was installed; a check that uses it says so first.
installed() {
  printf '%s\n' "${installed[@]}" | grep -qxF -- "$1" || { fail "not installed: $prefix/$1"; return 1; }
}
module=$libdir/quarnel/libquarnel-cli-qt.so
for file in bin/Quarnel bin/quarnel-cli "$module"; do
  installed "$file" || continue
  # Nothing may point into the build folder: no RPATH or RUNPATH in the installed programs or
  # module names it (or any folder at all, with Qt from the system).
  paths=$(readelf -d "$root/$file" | grep -E 'RPATH|RUNPATH' || true)
  [ -z "$paths" ] || fail "$file has a run-time search path: $paths"
done
doc=share/doc/quarnel-composer
for file in "$doc/README.md" "$doc/using.md" "$doc/cli.md" "$doc/copyright"; do
  installed "$file" || true
done
if installed "$doc/changelog.gz"; then
  changelog_version=$(zcat "$root/$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
  [ "$changelog_version" = "$version" ] ||
    fail "the change log's last entry is $changelog_version, the project is $version"
fi

# ---- The staged quarnel-cli ----
cli=$root/bin/quarnel-cli
"$cli" --help >"$work/help.txt" || fail "quarnel-cli --help exited with $?"
grep -q '^Subcommands:' "$work/help.txt" || fail "quarnel-cli --help lists no subcommands"
printed=$("$cli" --version) || fail "quarnel-cli --version exited with $?"
[ "$printed" = "quarnel-cli $version" ] || fail "quarnel-cli --version printed '$printed'"

# Fixtures made here from the format: a palette of 256 distinct colours that RGB555 keeps exactly
# (every channel a multiple of 8), a 288 x 167 circuit image of palette colours and two 68 x 17
# name images, all raw RGB.
files=$work/files
mkdir "$files"
perl -e '
  my @palette = map { [($_ % 32) * 8, int($_ / 32) * 32, (($_ * 7) % 32) * 8] } 0 .. 255;
  open(my $out, ">:raw", $ARGV[0]) or die; print $out pack("C*", map { @$_ } @palette); close $out;
  open($out, ">:raw", $ARGV[1]) or die;
  for my $y (0 .. 166) { for my $x (0 .. 287) { print $out pack("C3", @{$palette[($x + 3 * $y) % 256]}) } }
  close $out;
  for my $n (2, 3) {
    open($out, ">:raw", $ARGV[$n]) or die;
    for my $y (0 .. 16) { for my $x (0 .. 67) { print $out pack("C3", ($x * 3) & 248, ($y * 15) & 248, $n * 40) } }
    close $out;
  }' "$files/palette.raw" "$files/image.raw" "$files/name1.raw" "$files/name2.raw"

cd "$files"
run_cli() { # run_cli ARGUMENTS...: the staged quarnel-cli, failing the check when it fails
  "$cli" "$@" >"$work/out.txt" 2>&1 || { fail "quarnel-cli $* exited with $?: $(cat "$work/out.txt")"; return 1; }
}
run_cli palette-create palette.raw --palette-file ./Palette.555
run_cli img-compose --image image.raw --name1 name1.raw --name2 name2.raw --output track.img \
  --palette-file ./Palette.555
# The round trip through PNG (libspng, no module needed): the indexed PNG keeps every index and
# the palette, so the IMG comes back byte for byte.
run_cli img-extract track.img --image image.png --name1 name1.png --name2 name2.png
[ "$(head -c 8 image.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "image.png is not a PNG"
run_cli img-compose --image image.png --name1 name1.png --name2 name2.png --output again.img
cmp track.img again.img || fail "the IMG composed from the extracted PNGs differs"
# A picture drawn comes from the staged module: without it the drawing fails and names it, and
# PNG files still work.
run_cli preview track.img -o preview.png
mv "$root/$module" "$root/$module.away"
if "$cli" preview track.img -o missing.png >"$work/out.txt" 2>&1; then
  fail "a preview was drawn without the staged module: it was found elsewhere"
fi
run_cli img-extract track.img --image without-module.png
mv "$root/$module.away" "$root/$module"
cd "$source_dir"

# ---- The staged Quarnel, offscreen ----
window=$root/bin/Quarnel
printed=$(QT_QPA_PLATFORM=offscreen "$window" --version) || fail "Quarnel --version exited with $?"
[ "$printed" = "Quarnel Composer $version" ] || fail "Quarnel --version printed '$printed'"
QT_QPA_PLATFORM=offscreen "$window" --help >/dev/null || fail "Quarnel --help exited with $?"
# The window starts and stays up until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$work/data timeout 3 "$window" >"$work/window.txt" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "Quarnel ended by itself with $status: $(cat "$work/window.txt")"

# ---- The staged desktop entry, icon and manual pages ----
desktop=$root/share/applications/quarnel-composer.desktop
messages=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$messages" ] || fail "desktop-file-validate: $messages"
grep -qx 'Exec=Quarnel %f' "$desktop" || fail "the desktop entry does not start Quarnel"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon '$icon' in the hicolor theme"
for page in "$root"/share/man/man1/quarnel*.1.gz; do
  messages=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$messages" ] || fail "$(basename "$page"): $messages"
done

# ---- The package ----
echo "Package: $deb"
dpkg-deb -I "$deb" >"$work/info.txt"
dpkg-deb -c "$deb" >"$work/contents.txt"
for field in 'Package: quarnel-composer' "Version: $version" 'Architecture: amd64' \
  'Section: graphics' 'Maintainer: ' 'Description: ' 'Depends: .*libqt6gui6' \
  'Depends: .*libspng0' 'Depends: .*fonts-wine'; do
  grep -Eq "^ $field" "$work/info.txt" || fail "the package's control has no '$field'"
done
if grep -v ' \./usr/' "$work/contents.txt" | grep -v ' \./$'; then
  fail "the package holds files outside /usr"
fi
# The package holds what was installed, and nothing more: its files (not its folders) under /usr.
mapfile -t packaged < <(awk '{ print $6 }' "$work/contents.txt" | grep -v '/$' |
  sed -n 's|^\./usr/||p' | LC_ALL=C sort)
while read -r file; do
  fail "installed but not in the package: /usr/$file"
done < <(LC_ALL=C comm -23 <(printf '%s\n' "${installed[@]}") <(printf '%s\n' "${packaged[@]}"))
while read -r file; do
  fail "in the package but not installed: /usr/$file"
done < <(LC_ALL=C comm -13 <(printf '%s\n' "${installed[@]}") <(printf '%s\n' "${packaged[@]}"))
if grep -Fq -e "$build_path" -e "$source_dir" "$work/contents.txt"; then
  fail "the package names the build or the source folder"
fi
# Its programs are stripped, with no search path.
dpkg-deb -x "$deb" "$work/unpacked"
for file in usr/bin/Quarnel usr/bin/quarnel-cli "usr/$libdir/quarnel/libquarnel-cli-qt.so"; do
  file -b "$work/unpacked/$file" | grep -q ', stripped' || fail "$file is not stripped"
  ! readelf -d "$work/unpacked/$file" | grep -Eq 'RPATH|RUNPATH' || fail "$file has a search path"
  ! grep -Fq "$build_path" "$work/unpacked/$file" || fail "$file names the build folder"
done

# Debian's own checks: any error or warning fails. (Run as root, lintian warns about that; it is
# no finding about the package.)
lintian_status=0
lintian_output=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
lintian_output=$(grep -v 'running with root privileges' <<<"$lintian_output" || true)
[ -z "$lintian_output" ] || echo "lintian: $lintian_output"
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"

if ((failures > 0)); then
  echo "$failures install check(s) failed" >&2
  exit 1
fi
echo "Install checks passed: $(grep -c '' "$work/contents.txt") entries in $(basename "$deb")"
