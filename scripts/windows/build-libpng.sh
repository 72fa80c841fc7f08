#!/usr/bin/env bash
# Builds libpng and its inflater zlib for Windows from Debian's own source
# packages, as static libraries, so Zova10.dll links the same PNG decoder as the
# Linux build and imports no DLL of theirs; and libspng, the PNG decoder the
# tests compare the library's pixels with (tests/png), which nothing installed
# links.
#   build-libpng.sh i686|x86_64 PREFIX
# Installs into PREFIX (lib/libz.a, lib/libpng16.a, lib/libspng_static.a,
# include/zlib.h, png.h, spng.h ...). Sources and build trees live beside
# PREFIX, in PREFIX-work. A second run with the same script, toolchain and
# sources finds the stamp in PREFIX and does nothing, so build folders can
# cache the result.
# Needs: the mingw-w64 compilers, cmake, dpkg-dev and a deb-src entry for
# `apt-get source` (scripts/windows/setup.sh installs them).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 i686|x86_64 PREFIX" >&2
  exit 2
fi
arch="$1"
case "$arch" in
  i686|x86_64) ;;
  *) echo "build-libpng: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$(mkdir -p "$2" && cd "$2" && pwd)"
work="$prefix-work"
toolchain="$top/cmake/toolchains/mingw-w64-$arch.cmake"
stamp="$prefix/.zova-libpng.stamp"
# Debian's source package of each, in the order they are built.
sources=(zlib libpng1.6 libspng)

# What the result depends on: this script, the toolchain files and the source
# packages once they have been fetched.
recipe_id() {
  cat "${BASH_SOURCE[0]}" "$toolchain" "$top/cmake/toolchains/mingw-w64-common.cmake" \
      "$work"/download/*.dsc 2>/dev/null | sha256sum | cut -d' ' -f1
}

if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libz.a" ] \
   && [ "$(cat "$stamp")" = "$(recipe_id)" ]; then
  echo "build-libpng: $arch up to date in $prefix" >&2
  exit 0
fi

started=$SECONDS
mkdir -p "$work/download"
apt_options=()
# apt would hand the download to its unprivileged user, who cannot write here.
[ "$(id -u)" -eq 0 ] && apt_options=(-o APT::Sandbox::User=root)
for package in "${sources[@]}"; do
  if ! ls "$work/download/${package}"_*.dsc >/dev/null 2>&1; then
    echo "build-libpng: fetching Debian's $package source" >&2
    (cd "$work/download" && apt-get "${apt_options[@]}" source --download-only -qq "$package")
  fi
done

# unpack PACKAGE: the source package's tree, Debian's patches applied, in
# $work/source/PACKAGE.
unpack() {
  rm -rf "$work/source/$1" "$work/build/$1"
  mkdir -p "$work/source"
  dpkg-source --no-check -x "$(ls "$work/download/$1"_*.dsc | head -n1)" "$work/source/$1" >/dev/null
}

# configure_and_build NAME SOURCE [cmake arguments...]
configure_and_build() {
  local name="$1" source="$2"
  shift 2
  cmake -S "$source" -B "$work/build/$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZOVA_WINDOWS_DEPS_PREFIX="$prefix" "$@" >"$work/$name-configure.log" 2>&1 \
    || { cat "$work/$name-configure.log" >&2; exit 1; }
}

build_target() {
  cmake --build "$work/build/$1" --parallel "$(nproc)" "${@:2}" >"$work/$1-build.log" 2>&1 \
    || { tail -n 50 "$work/$1-build.log" >&2; exit 1; }
}

rm -rf "$prefix/lib" "$prefix/include"
mkdir -p "$prefix/lib" "$prefix/include"

# zlib: its static archive alone (zlib's CMake file always makes a DLL too,
# which must not be found), installed by hand under the usual names.
unpack zlib
configure_and_build zlib "$work/source/zlib"
build_target zlib --target zlibstatic
cp "$work/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$work/source/zlib/zlib.h" "$work/build/zlib/zconf.h" "$prefix/include/"

# libpng: static, with its SSE2 filters, no programs or tests.
unpack libpng1.6
configure_and_build libpng "$work/source/libpng1.6" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build_target libpng
cmake --install "$work/build/libpng" >"$work/libpng-install.log" 2>&1 \
  || { cat "$work/libpng-install.log" >&2; exit 1; }

# libspng: the tests' reference decoder, its static archive alone (its CMake
# file cannot configure without the DLL), installed by hand; without its
# SIMD filters, whose intrinsics headers the 32-bit compiler cannot take (the
# reference needs no speed).
unpack libspng
configure_and_build libspng "$work/source/libspng" -DBUILD_EXAMPLES=OFF -DENABLE_OPT=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build_target libspng --target spng_static
cp "$work/build/libspng/libspng_static.a" "$prefix/lib/"
cp "$work/source/libspng/spng/spng.h" "$prefix/include/"

# Nothing of theirs may be linked as a DLL.
rm -rf "$prefix/bin"
find "$prefix/lib" -name '*.dll.a' -delete

recipe_id >"$stamp"
echo "build-libpng: $arch built in $((SECONDS - started)) s into $prefix" >&2
