#!/usr/bin/env bash
# Builds, then renders the window once per tab into docs/screenshots/ (one PNG per tab), once
# more with an example IMG file loaded and its preview shown, as hovering its path shows it, the
# preview of a painted picture's fit (fit-preview.png), and the three tabs and that preview again
# at a display scale of 200 % (*-200.png), as a scaled desktop shows them.
# Runs headless: the window is drawn offscreen, in the same fonts and style as on a desktop.
# Prints the font chosen at each scale and the captions with the least room to spare.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
runtime_dir=$(mktemp -d)
scaled_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir" "$scaled_dir"' EXIT
chmod 700 "$runtime_dir"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime_dir}
QT_SCALE_FACTOR=1 build/tools/quarnel-screenshots docs/screenshots
QT_SCALE_FACTOR=2 build/tools/quarnel-screenshots "$scaled_dir" | grep -v '\.png$'
for tab in circuits-bin-composer img-extractor img-composer fit-preview; do
  cp "$scaled_dir/$tab.png" "docs/screenshots/$tab-200.png"
  echo "docs/screenshots/$tab-200.png"
done
