#!/usr/bin/env bash
# Builds the Debian package, quarnel-composer_VERSION_ARCH.deb, into build/package/ (or
# $BUILD_DIR/package/): installs what is missing, builds with Debian's layout under /usr, and
# packs what `cmake --install` installs, its dependencies found by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
# The library folder under /usr is Debian's multiarch one (lib/x86_64-linux-gnu on amd64).
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
rm -f "$build_dir"/package/*.deb
(cd "$build_dir" && cpack -G DEB -B package)
ls "$build_dir"/package/*.deb
