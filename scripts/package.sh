#!/usr/bin/env bash
# Builds the Debian package, quarnel-composer_VERSION_ARCH.deb, into build/package/: installs what
# is missing, builds with Debian's layout under /usr, and packs what `cmake --install` installs,
# its dependencies found by dpkg-shlibdeps (CMakePresets.json's workflow "package").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
rm -f build/package/*.deb
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc) cmake --workflow --preset package
ls build/package/*.deb
