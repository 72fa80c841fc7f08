#!/usr/bin/env bash
# Makes the Linux packages into build-package/packages/ (or $ZOVA_PACKAGE_DIR):
# a build of the library alone for /usr (the "package" preset), then CPack:
#   zova10-VERSION-linux-ARCH.tar.gz, libzova10-1_VERSION_ARCH.deb, libzova10-dev_VERSION_ARCH.deb
# Installs what is missing first (scripts/setup.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-package"
out="${ZOVA_PACKAGE_DIR:-$build/packages}"

"$top/scripts/setup.sh"
cmake -S "$top" --preset package -B "$build" >/dev/null
cmake --build "$build" --parallel "${ZOVA_BUILD_JOBS:-$(nproc)}"
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb "$out"/*.tar.gz
