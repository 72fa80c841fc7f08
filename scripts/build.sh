#!/usr/bin/env bash
# Configures and builds into build/ (or $ZOVA_BUILD_DIR), with the settings of
# the "native" preset (CMakePresets.json); arguments go on to the configure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZOVA_BUILD_DIR:-$top/build}"
cmake -S "$top" --preset native -B "$build" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
