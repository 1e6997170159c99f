#!/usr/bin/env bash
# How the dither of `img-compose --remap dither` keeps a picture's colours, beside ImageMagick's
# Floyd-Steinberg with the same palette: builds quarnel_dither_quality, writes the photo-like
# picture and its palette (bench/DitherQuality.cpp), dithers it with both, and prints the mean
# error of each channel and the mean CIEDE2000 (between pixels, and between 8 x 8 blocks'
# averages), then the time of each whole command (RUNS runs each, default 20, taking turns).
# Installs ImageMagick when missing (scripts/install-deps.sh). Builds in $BUILD_DIR (default
# build/, configured by the preset "default" when it is new).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
runs=${RUNS:-20}
# ImageMagick's own program, from Debian's package.
imagemagick=/usr/bin/convert
scripts/install-deps.sh --imagemagick
# A build folder that exists keeps its own configuration; a new one is the test command's (the
# benchmarks on).
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake --preset default -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)" \
  --target quarnel_dither_quality quarnel_run_time quarnel-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/quarnel_dither_quality" write "$work"
# The same dither through quarnel-cli, from the raw picture (what a user runs); the name
# images do not matter here.
quarnel_command=("$build_dir/quarnel-cli" img-compose --image "$work/photo.raw"
                 --name1 "$work/name.raw" --name2 "$work/name.raw" -o "$work/quarnel.img"
                 --palette-file "$work/Palette.555" --remap dither)
convert_command=("$imagemagick" "$work/photo.ppm" -dither FloydSteinberg -remap "$work/palette.ppm"
                 "$work/convert.ppm")
head -c 3468 /dev/zero >"$work/name.raw"
"${quarnel_command[@]}"
"${convert_command[@]}"
echo "== against photo.ppm ($("$imagemagick" -version | head -1))"
"$build_dir/bench/quarnel_dither_quality" compare "$work" quarnel.ppm convert.ppm
echo "== whole commands, $runs runs each in turns"
echo "quarnel-cli img-compose --remap dither, then convert -dither FloydSteinberg -remap (median µs):"
"$build_dir/bench/quarnel_run_time" "$runs" "${quarnel_command[@]}" --- "${convert_command[@]}"
