#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs every test:
# first the native build and its suite, then the Windows builds (Zova10.dll
# for 32 and 64 bit, cross-built with mingw-w64) and the same suite under Wine
# (scripts/windows/test-all.sh, under one time limit), then the robustness
# checks (scripts/robustness.sh: every fuzz target for a bounded time, the
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the soak).
# Environment: ZOVA_BUILD_DIR, the native build folder (default build/);
# ZOVA_WINDOWS=0 leaves the Windows builds out; ZOVA_WINDOWS_ARCHES,
# ZOVA_WINDOWS_TIME_LIMIT and ZOVA_WINDOWS_BUILD_DIR as test-all.sh reads them;
# ZOVA_ROBUSTNESS=0 leaves the robustness checks out; ZOVA_FUZZ_SECONDS and
# ZOVA_ROBUSTNESS_PARTS as robustness.sh reads them.
# Exits non-zero when anything failed, after running every part.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZOVA_BUILD_DIR:-$top/build}"
started=$SECONDS
failed=()

part_started=$SECONDS
if "$top/scripts/setup.sh" && ZOVA_BUILD_DIR="$build" "$top/scripts/build.sh"; then
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" || failed+=("native tests")
else
  failed+=("native build")
fi
echo "test: native build and tests took $((SECONDS - part_started)) s" >&2

if [ "${ZOVA_WINDOWS:-1}" != 0 ]; then
  part_started=$SECONDS
  "$top/scripts/windows/test-all.sh" || failed+=("Windows builds and tests under Wine")
  echo "test: Windows builds and tests took $((SECONDS - part_started)) s" >&2
fi

if [ "${ZOVA_ROBUSTNESS:-1}" != 0 ]; then
  part_started=$SECONDS
  "$top/scripts/robustness.sh" || failed+=("robustness checks")
  echo "test: robustness checks took $((SECONDS - part_started)) s" >&2
fi

echo "test: all took $((SECONDS - started)) s" >&2
if [ ${#failed[@]} -gt 0 ]; then
  printf 'test: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test: all passed" >&2
