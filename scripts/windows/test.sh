#!/usr/bin/env bash
# Cross-builds Zova10 for Windows and runs its tests under Wine:
#   scripts/windows/test.sh i686|x86_64 [extra ctest arguments...]
# Build folder: build-win-ARCH, or $ZOVA_WINDOWS_BUILD_DIR-ARCH (a prefix, so
# both architectures can be given one setting). Its deps/ keeps
# libjpeg-turbo, and libpng with zlib (and libspng for the tests), between runs; the Wine prefix is made fresh by every run.
# After the suite, the build's zip is made and tested (scripts/windows/package.sh,
# test-package.sh). Each step prints how long it took.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 i686|x86_64 [ctest arguments...]" >&2
  exit 2
fi
arch="$1"
shift
case "$arch" in
  i686) wine_arch=win32 ;;
  x86_64) wine_arch=win64 ;;
  *) echo "windows/test: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${ZOVA_WINDOWS_BUILD_DIR:-$top/build-win}-$arch"
deps="$build/deps/libjpeg-turbo"
png_deps="$build/deps/libpng"
prefix="$build/wine-prefix"
# Parallel build and test jobs; ZOVA_BUILD_JOBS caps them on a shared machine.
jobs="${ZOVA_BUILD_JOBS:-$(nproc)}"

step_started=$SECONDS
step() {
  echo "windows/test $arch: $1" >&2
  step_started=$SECONDS
}
step_done() {
  echo "windows/test $arch: $1 took $((SECONDS - step_started)) s" >&2
}

step "installing what is missing"
"$top/scripts/windows/setup.sh"
step_done "setup"

step "libjpeg-turbo"
"$top/scripts/windows/build-libjpeg-turbo.sh" "$arch" "$deps"
step_done "libjpeg-turbo"

step "libpng, zlib and libspng"
"$top/scripts/windows/build-libpng.sh" "$arch" "$png_deps"
step_done "libpng"

# The PNG suite the PNG tests decode (scripts/fetch-png-suite.sh).
"$top/scripts/fetch-png-suite.sh" || echo "windows/test $arch: no PNG suite: its tests skip" >&2

# A fresh prefix: nothing a previous run left in the Wine registry or its
# C: drive can make a test pass or fail. The build's test discovery makes it
# anew through wine-run.sh.
stop_wine() {
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  fi
}
stop_wine
rm -rf "$prefix" "$prefix.lock"
trap stop_wine EXIT

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
step "configuring $build"
# The "windows-ARCH" preset of CMakePresets.json, in this build folder.
cmake -S "$top" --preset "windows-$arch" -B "$build" "${generator[@]}" \
  -DZOVA_WINDOWS_DEPS_PREFIX="$deps;$png_deps" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
step_done "configure"

step "building"
cmake --build "$build" --parallel "$jobs"
step_done "build"

step "testing under Wine ($wine_arch)"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@" || status=$?
step_done "tests"

# The distributable: the zip made from this build, unpacked and used as a
# user would (scripts/windows/package.sh, test-package.sh).
step "packaging the zip and testing it under Wine"
if zip="$("$top/scripts/windows/package.sh" "$arch")"; then
  ZOVA_WINE_PREFIX="$prefix" "$top/scripts/windows/test-package.sh" "$arch" "$zip" || status=1
else
  status=1
fi
step_done "zip"
exit $status
