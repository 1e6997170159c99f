#!/usr/bin/env bash
# Times, in one run:
#  1. `quarnel-cli img-compose` on a 170-row raw circuit image against a full 256-entry
#     Palette.555, beside ImageMagick's nearest analogue: the same raw RGB image reduced to an
#     8-bit image with the same fixed palette through -remap (no dithering), written as an
#     uncompressed 8-bit BMP (header, palette, one index a pixel, as an IMG holds them);
#  2. PNG sources beside raw ones, and beside ImageMagick reading or writing the same PNGs, in
#     memory (/dev/shm, or the work folder without it): img-compose from the PNGs that img-extract
#     wrote, img-extract to PNG, palette-create from a 16 x 16 PNG;
#  3. the window's start to its first shown frame, beside a bare Qt window with three tabs
#     (bench/BareWindow.cpp), both under Xvfb and measured the same way by
#     bench/FirstFrame.cpp: from just before the process starts until the X server maps its
#     first top-level window. (xdotool takes hundreds of milliseconds a call here, too coarse.)
# Each figure is the median of RUNS runs (default 20), the two programs of a pair taking turns.
# Installs what is missing (scripts/install-deps.sh: the build's packages, Xvfb among them, and
# ImageMagick). Builds what it times in build-bench/ (Release, CMakePresets.json's "bench"), or in
# the existing build folder $BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-20}
build_dir=${BUILD_DIR:-build-bench}

scripts/install-deps.sh
scripts/install-deps.sh --imagemagick
# ImageMagick's own program, from Debian's package: a `convert` found earlier on PATH may be a
# script in front of it, whose start would be timed as ImageMagick's.
imagemagick=/usr/bin/convert

# A build folder that exists keeps its own configuration (a RelWithDebInfo one is fine).
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)" \
  --target quarnel-cli Quarnel quarnel_bare_window quarnel_bench_fixtures quarnel_first_frame \
  quarnel_run_time \
  >/dev/null
cli=$(realpath "$build_dir/quarnel-cli")
window=$(realpath "$build_dir/Quarnel")
bare=$(realpath "$build_dir/bench/quarnel_bare_window")
first_frame=$(realpath "$build_dir/bench/quarnel_first_frame")
run_time=$(realpath "$build_dir/bench/quarnel_run_time")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/quarnel_bench_fixtures" "$work"
cd "$work"

# Median of the numbers on standard input, one a line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

compose=("$cli" img-compose --image image.raw --name1 name1.raw --name2 name2.raw
         --output out.img --palette-file Palette.555)
remap=("$imagemagick" -size 288x170 -depth 8 rgb:image.raw -dither None -remap palette.ppm
       -type Palette -compress None BMP3:out.bmp)

# Both must work before they are timed, and ours must rebuild the IMG exactly.
"${compose[@]}" >/dev/null
cmp -s out.img track.img || { echo "img-compose did not rebuild the IMG" >&2; exit 1; }
"${remap[@]}"

# Whole runs, taking turns, spawned and timed by bench/RunTime.cpp (no shell in the timing).
"$run_time" "$runs" "${compose[@]}" --- "${remap[@]}" >command.times
compose_us=$(sed -n 1p command.times)
remap_us=$(sed -n 2p command.times)

# The same in memory (/dev/shm), where the flush to disk that makes our saved IMG durable (and
# that ImageMagick does not do) costs nothing: what is left is starting and converting.
memory_us=()
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  memory=$(mktemp -d /dev/shm/quarnel-bench-XXXXXX)
  trap 'rm -rf "$work" "$memory"' EXIT
  cp image.raw name1.raw name2.raw Palette.555 palette.ppm "$memory"
  (cd "$memory" && "$run_time" "$runs" "${compose[@]}" --- "${remap[@]}") >memory.times
  memory_us=("$(sed -n 1p memory.times)" "$(sed -n 2p memory.times)")
fi

# PNG sources beside raw ones, and beside ImageMagick on the same files.
png_dir=$work/png
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  png_dir=$(mktemp -d /dev/shm/quarnel-bench-png-XXXXXX)
  trap 'rm -rf "$work" "${memory:-}" "$png_dir"' EXIT
fi
mkdir -p "$png_dir"
cp track.img image.raw name1.raw name2.raw Palette.555 palette.ppm "$png_dir"
png_us=()
(
  cd "$png_dir"
  "$cli" img-extract track.img --image image.png --name1 name1.png --name2 name2.png >/dev/null
  "$cli" palette-extract palette.png --palette-file Palette.555
  "$cli" palette-extract palette.raw --palette-file Palette.555
  # The IMG's picture as ImageMagick's nearest file: an 8-bit BMP of the same indices and palette.
  "$imagemagick" -size 288x170 -depth 8 rgb:image.raw -dither None -remap palette.ppm \
    -type Palette -compress None BMP3:track.bmp
  compose_png=("$cli" img-compose --image image.png --name1 name1.png --name2 name2.png
               --output png.img --palette-file Palette.555)
  "${compose_png[@]}" >/dev/null
  cmp -s png.img track.img || { echo "img-compose from PNG did not rebuild the IMG" >&2; exit 1; }
  compose_raw=("$cli" img-compose --image image.raw --name1 name1.raw --name2 name2.raw
               --output raw.img --palette-file Palette.555)
  extract_png=("$cli" img-extract track.img --image e.png --palette ep.png --name1 e1.png
               --name2 e2.png)
  extract_raw=("$cli" img-extract track.img --image e.raw --palette ep.raw --name1 e1.raw
               --name2 e2.raw)
  create_png=("$cli" palette-create palette.png --palette-file png.555)
  create_raw=("$cli" palette-create palette.raw --palette-file raw.555)
  remap_png=("$imagemagick" image.png -dither None -remap palette.ppm -type Palette -compress None
             BMP3:im.bmp)
  extract_one=("$cli" img-extract track.img --image one.png)
  bmp_to_png=("$imagemagick" track.bmp im.png)
  png_to_raw=("$imagemagick" palette.png -depth 8 rgb:im.raw)
  for pair in "compose_png compose_raw" "extract_png extract_raw" "create_png create_raw" \
    "compose_png remap_png" "extract_one bmp_to_png" "create_png png_to_raw"; do
    read -r a b <<<"$pair"
    declare -n first=$a second=$b
    "$run_time" "$runs" "${first[@]}" --- "${second[@]}"
    unset -n first second
  done
) >png.times
mapfile -t png_us <png.times

# The start timing runs inside Xvfb (kept from resetting whenever its last client leaves, when
# it would refuse connections for a moment): a script of its own for xvfb-run.
runtime_dir=$work/runtime
mkdir -m 700 "$runtime_dir"
cat >start.sh <<'INNER'
set -euo pipefail
"$FIRST_FRAME" "$WINDOW" >/dev/null # warm the caches
"$FIRST_FRAME" "$BARE" >/dev/null
: >window.times
: >bare.times
for _ in $(seq "$RUNS"); do
  "$FIRST_FRAME" "$WINDOW" >>window.times
  "$FIRST_FRAME" "$BARE" >>bare.times
done
INNER
FIRST_FRAME=$first_frame WINDOW=$window BARE=$bare RUNS=$runs QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR=$runtime_dir \
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash start.sh 2>start.log || { cat start.log >&2; exit 1; }
window_us=$(median <window.times)
bare_us=$(median <bare.times)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Runs: $runs each, medians"
printf 'img-compose (quarnel-cli)          %8.1f ms\n' "$(awk -v u="$compose_us" 'BEGIN { print u / 1000 }')"
printf 'convert -remap (ImageMagick)       %8.1f ms\n' "$(awk -v u="$remap_us" 'BEGIN { print u / 1000 }')"
echo   "  ImageMagick / quarnel-cli:  $(ratio "$remap_us" "$compose_us")x (target: at least 5x)"
if [ ${#memory_us[@]} -eq 2 ]; then
  printf 'img-compose in /dev/shm            %8.1f ms\n' "$(awk -v u="${memory_us[0]}" 'BEGIN { print u / 1000 }')"
  printf 'convert -remap in /dev/shm         %8.1f ms\n' "$(awk -v u="${memory_us[1]}" 'BEGIN { print u / 1000 }')"
  echo   "  ImageMagick / quarnel-cli:  $(ratio "${memory_us[1]}" "${memory_us[0]}")x in memory"
fi
# PNG lines: "label" A_us B_us "ratio label" target, the ratio B / A when B is the other program.
png_line() {
  printf '%-34s %8.1f ms / %8.1f ms  %s %sx (target: %s)\n' "$1" \
    "$(awk -v u="$2" 'BEGIN { print u / 1000 }')" "$(awk -v u="$3" 'BEGIN { print u / 1000 }')" \
    "$4" "$5" "$6"
}
echo "PNG sources, in memory (A / B):"
png_line 'img-compose PNG / raw' "${png_us[0]}" "${png_us[1]}" 'PNG / raw' "$(ratio "${png_us[0]}" "${png_us[1]}")" 'at most 1.5x'
png_line 'img-extract PNG / raw' "${png_us[2]}" "${png_us[3]}" 'PNG / raw' "$(ratio "${png_us[2]}" "${png_us[3]}")" 'at most 1.5x'
png_line 'palette-create PNG / raw' "${png_us[4]}" "${png_us[5]}" 'PNG / raw' "$(ratio "${png_us[4]}" "${png_us[5]}")" 'at most 1.5x'
png_line 'img-compose PNG / convert -remap' "${png_us[6]}" "${png_us[7]}" 'ImageMagick /' "$(ratio "${png_us[7]}" "${png_us[6]}")" 'at least 5x'
png_line 'img-extract PNG / convert BMP' "${png_us[8]}" "${png_us[9]}" 'ImageMagick /' "$(ratio "${png_us[9]}" "${png_us[8]}")" 'at least 5x'
png_line 'palette-create PNG / convert' "${png_us[10]}" "${png_us[11]}" 'ImageMagick /' "$(ratio "${png_us[11]}" "${png_us[10]}")" 'at least 5x'
printf 'Window start to first shown frame  %8.1f ms\n' "$(awk -v u="$window_us" 'BEGIN { print u / 1000 }')"
printf 'Bare three-tab Qt window           %8.1f ms\n' "$(awk -v u="$bare_us" 'BEGIN { print u / 1000 }')"
echo   "  window / bare window:       $(ratio "$window_us" "$bare_us")x (target: at most 1.25x)"
