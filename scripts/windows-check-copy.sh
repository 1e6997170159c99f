#!/usr/bin/env bash
# Runs an unpacked copy of the Windows zip under Wine: scripts/windows-check-copy.sh FOLDER VERSION
# (scripts/windows-test.sh calls it with its own Wine prefix and wineserver). Checks that the
# window reports its version, stays up offscreen, and shows on Xvfb with its caption and its
# 369 x 255 client area; and that quarnel-cli takes an IMG through PNG files and back to the same
# bytes. The files are made here from the formats. Fails on the first check that fails.
set -euo pipefail
copy=$(realpath "$1")
version=$2
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "zip's copy: $*" >&2; exit 1; }

# The window: its version without a display...
printed=$("$wine" "$copy/Quarnel.exe" --version | tr -d '\r')
[ "$printed" = "Quarnel Composer $version" ] || fail "--version printed '$printed'"

# ...up offscreen for a few seconds (Wine passes no QT_ variable on, hence -platform)...
"$wine" "$copy/Quarnel.exe" -platform offscreen &
window=$!
pids+=("$window")
sleep 5
kill -0 "$window" 2>/dev/null || fail "the window ended by itself offscreen"
kill "$window"
wait "$window" 2>/dev/null || true

# ...and on Xvfb, through the windows platform, with its caption and client size. Wine's desktop
# takes the display of the first window of its wineserver: a headless one (the tests') is ended
# first, so that this one starts on Xvfb.
"${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
exec 3< <(Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>&1 2>/dev/null)
pids+=("$!")
read -r -t 10 display <&3 || fail "Xvfb did not start"
DISPLAY=:$display "$wine" "$copy/Quarnel.exe" 2>/dev/null &
pids+=("$!")
shown=
# Wine's first window in a prefix takes a while on a busy machine.
for _ in $(seq 240); do
  shown=$(DISPLAY=:$display xdotool search --name "^Quarnel Composer" 2>/dev/null | head -n 1 || true)
  [ -n "$shown" ] && break
  sleep 0.5
done
[ -n "$shown" ] || fail "no window named Quarnel Composer on Xvfb"
caption=$(DISPLAY=:$display xdotool getwindowname "$shown")
size=$(DISPLAY=:$display xdotool getwindowgeometry "$shown" | sed -nE 's/^ *Geometry: //p')
[ "$caption" = "Quarnel Composer $version" ] || fail "caption '$caption'"
[ "$size" = 369x255 ] || fail "client area $size"
echo "zip's copy: window '$caption', $size"

# quarnel-cli: an IMG through PNG files and back, byte for byte. A palette of 256 colours that
# RGB555 holds exactly, a circuit image and two name images painted with them.
cd "$work"
python3 - <<'EOF'
palette = bytes(((i * 8) + channel * 40) % 256 & 0xF8 for i in range(256) for channel in range(3))
open("palette.raw", "wb").write(palette)
def picture(width, height, step):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            entry = (x // step + 3 * y) % 256
            pixels += palette[3 * entry:3 * entry + 3]
    return pixels
open("circuit.raw", "wb").write(picture(288, 167, 3))
open("name1.raw", "wb").write(picture(68, 17, 2))
open("name2.raw", "wb").write(picture(68, 17, 5))
EOF
cli() { "$wine" "$copy/quarnel-cli.exe" "$@" >/dev/null; }
cli palette-create palette.raw --palette-file Palette.555
cli img-compose --image circuit.raw --name1 name1.raw --name2 name2.raw --output first.img \
  --palette-file Palette.555
cli img-extract first.img --image circuit.png --name1 name1.png --name2 name2.png
for png in circuit.png name1.png name2.png; do
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
done
cli img-compose --image circuit.png --name1 name1.png --name2 name2.png --output second.img \
  --palette-file Palette.555
cmp first.img second.img || fail "the IMG made from the PNG files differs"
cli preview first.img -o preview.png
echo "zip's copy: an IMG through PNG and back, the same $(stat -c %s first.img) bytes"
