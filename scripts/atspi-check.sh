#!/usr/bin/env bash
# Reads the window through the AT-SPI bus, as the Orca screen reader reads it, on Xvfb in a D-Bus
# session of its own: every field of the Circuits.bin tab named after its label, every Browse
# after its step, an IMG Extractor step's "Error : 2" readable, and the text of a message box.
# Prints the tree that a screen reader sees (scripts/atspi-tree.py checks it). Builds first when
# build/ (CMakePresets.json's "default") has no program yet.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --in-session ]; then
  scripts/install-deps.sh
  build_dir=build
  [ -x "$build_dir/Quarnel" ] || scripts/build.sh >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  dbus-run-session -- "$0" --in-session "$work" "$(realpath "$build_dir")/Quarnel"
  exit
fi

work=$2
program=$3
pids=()
stop() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap stop EXIT

exec 3< <(Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>&1 2>/dev/null)
pids+=("$!")
read -r -t 10 display <&3
export DISPLAY=:$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
pids+=("$!")

# read CHECK FILE [ARGUMENT]: the program started with FILE, read by atspi-tree.py CHECK.
read_window() {
  local check=$1 file=$2
  shift 2
  "$program" "$file" >/dev/null 2>&1 &
  local started=$!
  local status=0
  /usr/bin/python3 scripts/atspi-tree.py "$check" "$@" || status=$?
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  return "$status"
}

# A 100-byte file is too short for an IMG: its step shows "Error : 2".
head -c 100 /dev/zero | tr '\0' '\1' >"$work/short.img"
echo "== Quarnel short.img: the fields, the buttons and the failed step"
read_window fields "$work/short.img"
echo "== Quarnel missing.bin: the error display"
read_window box "$work/missing.bin" "File not found."
echo "The screen reader's checks passed."
