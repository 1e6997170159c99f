#!/usr/bin/env bash
# Builds, then renders the window once per tab into docs/screenshots/ (one PNG per tab), and
# once more with an example IMG file loaded and its preview shown, as hovering its path shows it.
# Runs headless: the window is drawn offscreen, in the same fonts and style as on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
chmod 700 "$runtime_dir"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime_dir} \
  build/tools/quarnel-screenshots docs/screenshots
