#!/usr/bin/env bash
# Takes docs/screenshots/windows-wine.png: Quarnel.exe of the Windows build (build-windows/, or
# $BUILD_DIR, made by scripts/windows-test.sh) under Wine on Xvfb, drawn by Qt's windows
# platform in the fonts that Wine gives it. Prints the window's caption and client size.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
build_dir=${BUILD_DIR:-build-windows}
[ -f "$build_dir/Quarnel.exe" ] || { echo "Build it first: scripts/windows-test.sh" >&2; exit 1; }

export WINEPREFIX=$(realpath "$build_dir")/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
exec 3< <(Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>&1 2>/dev/null)
pids+=("$!")
read -r -t 10 display <&3
export DISPLAY=:$display
/usr/lib/wine/wine64 "$build_dir/Quarnel.exe" 2>/dev/null &
pids+=("$!")
window=
for _ in $(seq 60); do
  window=$(xdotool search --name "^Quarnel Composer" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "No window named Quarnel Composer" >&2; exit 1; }
sleep 2  # the first paint
xdotool getwindowname "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "${WIDTH}x${HEIGHT} at $X,$Y"
# No window manager: the client area is the whole window.
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage docs/screenshots/windows-wine.png
echo docs/screenshots/windows-wine.png
