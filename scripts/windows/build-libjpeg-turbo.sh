#!/usr/bin/env bash
# Builds libjpeg-turbo for Windows from Debian's own source package, as a static
# library, so Zova10.dll links the same JPEG codec as the Linux build.
#   build-libjpeg-turbo.sh i686|x86_64 PREFIX
# Installs into PREFIX (lib/libjpeg.a, include/jpeglib.h ...). Its sources and
# build tree live beside PREFIX, in PREFIX-work. A second run with the same
# script, toolchain and source finds the stamp in PREFIX and does nothing, so
# build folders can cache the result.
# Needs: the mingw-w64 compilers, nasm (SIMD code), dpkg-dev and a deb-src
# entry for `apt-get source` (scripts/windows/setup.sh installs them).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 i686|x86_64 PREFIX" >&2
  exit 2
fi
arch="$1"
case "$arch" in
  i686|x86_64) ;;
  *) echo "build-libjpeg-turbo: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$(mkdir -p "$2" && cd "$2" && pwd)"
work="$prefix-work"
toolchain="$top/cmake/toolchains/mingw-w64-$arch.cmake"
stamp="$prefix/.zova-libjpeg-turbo.stamp"

# What the result depends on: this script, the toolchain files and the source
# package once it has been fetched.
recipe_id() {
  cat "${BASH_SOURCE[0]}" "$toolchain" "$top/cmake/toolchains/mingw-w64-common.cmake" \
      "$work"/download/*.dsc 2>/dev/null | sha256sum | cut -d' ' -f1
}

if [ -f "$stamp" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ "$(cat "$stamp")" = "$(recipe_id)" ]; then
  echo "build-libjpeg-turbo: $arch up to date in $prefix" >&2
  exit 0
fi

started=$SECONDS
mkdir -p "$work/download"
if ! ls "$work"/download/*.dsc >/dev/null 2>&1; then
  echo "build-libjpeg-turbo: fetching Debian's libjpeg-turbo source" >&2
  apt_options=()
  # apt would hand the download to its unprivileged user, who cannot write here.
  [ "$(id -u)" -eq 0 ] && apt_options=(-o APT::Sandbox::User=root)
  (cd "$work/download" && apt-get "${apt_options[@]}" source --download-only -qq libjpeg-turbo)
fi

rm -rf "$work/source" "$work/build"
dpkg-source --no-check -x "$(ls "$work"/download/*.dsc | head -n1)" "$work/source" >/dev/null

cmake -S "$work/source" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_ASM_NASM_COMPILER="$(command -v nasm)" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
  || { tail -n 50 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; exit 1; }

recipe_id >"$stamp"
echo "build-libjpeg-turbo: $arch built in $((SECONDS - started)) s into $prefix" >&2
