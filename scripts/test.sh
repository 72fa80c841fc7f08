#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs every test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
ctest --test-dir "${ZOVA_BUILD_DIR:-$top/build}" --output-on-failure --parallel "$(nproc)"
