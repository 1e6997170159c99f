#!/usr/bin/env bash
# Takes docs/screenshots/windows-wine.png (100 %) and windows-wine-150.png (150 %, Wine's
# LogPixels 144): Quarnel.exe of the Windows build (build-windows/, or $BUILD_DIR, made by
# scripts/windows-test.sh) under Wine on Xvfb, drawn by Qt's windows platform in the fonts that
# Wine gives it. Each in a brand-new Wine prefix with nothing added by hand, as a user who
# unpacks the zip has it. Prints the window's caption and size for each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
build_dir=${BUILD_DIR:-build-windows}
[ -f "$build_dir/Quarnel.exe" ] || { echo "Build it first: scripts/windows-test.sh" >&2; exit 1; }

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
prefix=$(realpath "$build_dir")/wine-prefix-screenshot
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
exec 3< <(Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>&1 2>/dev/null)
pids+=("$!")
read -r -t 10 display <&3
export DISPLAY=:$display

# shoot LOGPIXELS FILE: the window at that display scale (96 = 100 %), in a new prefix.
shoot() {
  local logpixels=$1 file=$2 window=
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefix"
  mkdir -p "$prefix"
  export WINEPREFIX=$prefix
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$logpixels" /f \
    >/dev/null 2>&1
  "$wineserver" -w
  "$wine" "$build_dir/Quarnel.exe" 2>/dev/null &
  local program=$!
  for _ in $(seq 60); do
    window=$(xdotool search --name "^Quarnel Composer" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || { echo "No window named Quarnel Composer" >&2; exit 1; }
  sleep 2  # the first paint
  xdotool getwindowname "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${WIDTH}x${HEIGHT} at $X,$Y (LogPixels $logpixels)"
  # No window manager: the client area is the whole window.
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$file"
  echo "$file"
  kill "$program" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
}

shoot 96 docs/screenshots/windows-wine.png
shoot 144 docs/screenshots/windows-wine-150.png
