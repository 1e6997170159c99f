#!/usr/bin/env bash
# The GIMP palettes against GIMP itself, after scripts/test.sh: a .gpl that quarnel-cli writes is
# loaded by GIMP (run headless, with a profile of its own) and must give every entry exactly; a
# palette that GIMP makes and saves must come into Palette.555 through palette-create, each
# colour packed as a raw palette's is. Installs Debian's GIMP when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cli=$build_dir/quarnel-cli
if [ ! -x "$cli" ]; then
  echo "No $cli: run scripts/test.sh first." >&2
  exit 1
fi
scripts/install-deps.sh --gimp

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile=$work/profile
mkdir -p "$profile"/{palettes,brushes,gradients,patterns}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs one Script-Fu expression in a GIMP without a window, its profile in $profile.
gimp_batch() {
  GIMP2_DIRECTORY=$profile HOME=$work timeout 300 gimp-console -i -f -b "$1" -b '(gimp-quit 0)' \
    >"$work/gimp.log" 2>&1 || {
    cat "$work/gimp.log" >&2
    return 1
  }
}

# 256 RGB lines "r g b" of a raw palette.
triples_of() {
  od -An -v -tu1 -w3 "$1" | sed 's/^ *//; s/  */ /g'
}

# A Palette.555 of varied words, bit 15 clear (what palette-create makes).
bytes=""
for ((i = 0; i < 256; i++)); do
  word=$(((i * 7 % 32) << 10 | (i * 13 % 32) << 5 | ((i * 29 + 3) % 32)))
  bytes+=$(printf '\\x%02x\\x%02x' $((word & 0xFF)) $((word >> 8)))
done
printf "$bytes" >"$work/Palette.555"

# 1. GIMP reads what palette-extract writes.
"$cli" palette-extract "$profile/palettes/quarnel.gpl" --palette-file "$work/Palette.555"
"$cli" palette-extract "$work/expected.raw" --palette-file "$work/Palette.555"
gimp_batch "(let* ((result (gimp-palette-get-colors \"Palette.555\"))
                   (count (car result)) (colours (cadr result))
                   (port (open-output-file \"$work/from-gimp.txt\")))
              (let loop ((i 0))
                (if (< i count)
                    (let ((c (vector-ref colours i)))
                      (display (car c) port) (display \" \" port) (display (cadr c) port)
                      (display \" \" port) (display (caddr c) port) (newline port)
                      (loop (+ i 1)))))
              (close-output-port port))"
if ! diff <(triples_of "$work/expected.raw") "$work/from-gimp.txt" >"$work/diff.txt"; then
  fail "GIMP reads other colours from the .gpl than Palette.555 holds (expected < > GIMP):"
  head -5 "$work/diff.txt" >&2
fi

# 2. palette-create reads a palette that GIMP made and saved.
gimp_batch "(let ((palette (car (gimp-palette-new \"Made in GIMP\"))))
              (let loop ((i 0))
                (if (< i 256)
                    (begin
                      (gimp-palette-add-entry palette (number->string i)
                        (list (modulo (* i 37) 256) (modulo (+ (* i 11) 5) 256) (- 255 i)))
                      (loop (+ i 1))))))"
made=$(grep -l "^Name: Made in GIMP" "$profile"/palettes/*.gpl | head -1 || true)
if [ -z "$made" ]; then
  fail "GIMP saved no palette named \"Made in GIMP\" in $profile/palettes"
else
  "$cli" palette-create "$made" --palette-file "$work/from-gimp.555"
  expected=""
  for ((i = 0; i < 256; i++)); do
    word=$((((i * 37 % 256) >> 3) << 10 | (((i * 11 + 5) % 256) >> 3) << 5 | ((255 - i) >> 3)))
    expected+=$(printf '\\x%02x\\x%02x' $((word & 0xFF)) $((word >> 8)))
  done
  printf "$expected" >"$work/expected.555"
  cmp "$work/expected.555" "$work/from-gimp.555" ||
    fail "Palette.555 from GIMP's own .gpl differs from the colours GIMP was given"
fi

if [ $failures -ne 0 ]; then
  echo "GIMP checks: $failures failed" >&2
  exit 1
fi
echo "GIMP checks passed: $(gimp-console --version | head -1) reads quarnel-cli's .gpl; palette-create reads GIMP's"
