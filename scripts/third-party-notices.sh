#!/usr/bin/env bash
# Writes the notices of the libraries the installed library links in, from
# Debian's own copyright files, into THIRD_PARTY_NOTICES-linux.txt and
# THIRD_PARTY_NOTICES-windows.txt at the top of the tree (which the installs
# and the packages carry). Run again after a change of what is linked:
#   scripts/third-party-notices.sh [LIBJPEG_TURBO_SOURCE [PNG_SOURCES]]
# LIBJPEG_TURBO_SOURCE: the Debian source of libjpeg-turbo the Windows builds
# unpack (default: build-win-x86_64/deps/libjpeg-turbo-work/source).
# PNG_SOURCES: the folder of the Debian sources of libpng and zlib that
# scripts/windows/build-libpng.sh unpacks (default:
# build-win-x86_64/deps/libpng-work/source).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jpeg_source="${1:-$top/build-win-x86_64/deps/libjpeg-turbo-work/source}"
png_sources="${2:-$top/build-win-x86_64/deps/libpng-work/source}"

# section TITLE WHAT FILE: one library's notice, its Debian copyright file whole.
section() {
  printf '%s\n%s\n\n%s\n\n' "================================================================================" \
    "$1" "$2"
  cat "$3"
  printf '\n'
}

need() {
  [ -f "$1" ] || { echo "third-party-notices: $1 is missing (install $2)" >&2; exit 1; }
}
need /usr/share/doc/libgif7/copyright libgif7
need /usr/share/doc/libjpeg62-turbo/copyright libjpeg62-turbo
need /usr/share/doc/gcc-mingw-w64-base/copyright gcc-mingw-w64-base
need /usr/share/doc/mingw-w64-common/copyright mingw-w64-common
need /usr/share/doc/libpng16-16/copyright libpng16-16
need /usr/share/doc/zlib1g/copyright zlib1g
need "$jpeg_source/debian/copyright" "the libjpeg-turbo source: scripts/windows/build-libjpeg-turbo.sh"
need "$png_sources/libpng1.6/debian/copyright" "the libpng source: scripts/windows/build-libpng.sh"
need "$png_sources/zlib/debian/copyright" "the zlib source: scripts/windows/build-libpng.sh"

{
  cat <<'HEAD'
Third-party notices for libZova10.so (Linux)

libZova10.so links four libraries dynamically, as Debian ships them; their
notices follow, as Debian's own copyright files give them.
HEAD
  printf '\n'
  section "giflib (libgif7): GIF decoding of the raster layer's picture loader" \
    "From Debian's /usr/share/doc/libgif7/copyright:" /usr/share/doc/libgif7/copyright
  section "libjpeg-turbo (libjpeg62-turbo): JPEG decoding and encoding" \
    "From Debian's /usr/share/doc/libjpeg62-turbo/copyright:" /usr/share/doc/libjpeg62-turbo/copyright
  section "libpng (libpng16-16): PNG decoding" \
    "From Debian's /usr/share/doc/libpng16-16/copyright:" /usr/share/doc/libpng16-16/copyright
  section "zlib (zlib1g): the inflater of PNG image data, and the chunks' CRC-32" \
    "From Debian's /usr/share/doc/zlib1g/copyright:" /usr/share/doc/zlib1g/copyright
} >"$top/THIRD_PARTY_NOTICES-linux.txt"

{
  cat <<'HEAD'
Third-party notices for Zova10.dll, zova.exe and zova_player.exe (Windows)

The programs are built with Debian's mingw-w64 compilers and link statically:
libjpeg-turbo, libpng and zlib (built from Debian's source packages), the GCC runtime libraries
libstdc++ and libgcc (under the GCC Runtime Library Exception), and the
mingw-w64 runtime (its C runtime start-up and import libraries, and
winpthreads, which the posix thread model links in). Their notices follow, as
Debian's own copyright files give them.
HEAD
  printf '\n'
  section "libjpeg-turbo: JPEG decoding and encoding" \
    "From Debian's libjpeg-turbo source package, debian/copyright:" "$jpeg_source/debian/copyright"
  section "libpng: PNG decoding" \
    "From Debian's libpng1.6 source package, debian/copyright:" "$png_sources/libpng1.6/debian/copyright"
  section "zlib: the inflater of PNG image data, and the chunks' CRC-32" \
    "From Debian's zlib source package, debian/copyright:" "$png_sources/zlib/debian/copyright"
  section "GCC runtime libraries (libstdc++, libgcc), GCC Runtime Library Exception" \
    "From Debian's /usr/share/doc/gcc-mingw-w64-base/copyright:" /usr/share/doc/gcc-mingw-w64-base/copyright
  section "mingw-w64 runtime, winpthreads included" \
    "From Debian's /usr/share/doc/mingw-w64-common/copyright:" /usr/share/doc/mingw-w64-common/copyright
} >"$top/THIRD_PARTY_NOTICES-windows.txt"
echo "third-party-notices: wrote THIRD_PARTY_NOTICES-linux.txt and THIRD_PARTY_NOTICES-windows.txt" >&2
