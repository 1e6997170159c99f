#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, if any is missing.
# `--windows`: only what the Windows cross build, its tests under Wine and its zip need
# (scripts/windows-test.sh); `--gimp`: GIMP, for the check of the palettes it reads
# (scripts/gimp-check.sh); `--imagemagick`: ImageMagick (scripts/bench-compare.sh,
# scripts/dither-compare.sh); `--style`: clang-format and clang-tidy (scripts/style-check.sh).
# Safe to run again; works as root, or through sudo for a normal user.
set -euo pipefail

if [ "${1:-}" = --windows ]; then
  # The host's Qt gives moc, rcc and uic for the cross build; xz unpacks Qt for Windows; Xvfb,
  # xdotool and ImageMagick look at the window under Wine; zlib for MinGW-w64 and dpkg-source
  # (which unpacks Debian's source of libspng) for the PNG codec (scripts/windows-spng.sh).
  packages=(cmake make g++-mingw-w64-x86-64-posix wine64 googletest libcli11-dev qt6-base-dev
            qt6-base-dev-tools xz-utils zip unzip python3 fonts-wine xvfb xauth xdotool
            imagemagick libz-mingw-w64-dev dpkg-dev)
elif [ "${1:-}" = --gimp ]; then
  packages=(gimp)
elif [ "${1:-}" = --imagemagick ]; then
  # scripts/bench-compare.sh and scripts/dither-compare.sh measure beside ImageMagick.
  packages=(imagemagick)
elif [ "${1:-}" = --style ]; then
  # One version of each, so that every machine formats and checks alike.
  packages=(clang-format-14 clang-tidy-14)
else
  packages=(cmake g++ make pkg-config qt6-base-dev libgtest-dev libbenchmark-dev libcli11-dev
            # the PNG codec's library, and zlib for its test's own reader of PNG files
            libspng-dev zlib1g-dev
            fonts-dejavu-core fonts-wine xvfb xauth xdotool clang-14 libclang-rt-14-dev
            # the layout check of the test command (scripts/style-check.sh --format)
            clang-format-14
            # the window as a screen reader reads it, through the AT-SPI bus (scripts/atspi-check.sh)
            python3-pyatspi at-spi2-core dbus-x11
            # installing and packaging: the checks of the desktop entry and the manual pages, and
            # what CPack's Debian package needs (dpkg-shlibdeps, file, strip) and its check
            desktop-file-utils groff-base man-db dpkg-dev file binutils lintian)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
