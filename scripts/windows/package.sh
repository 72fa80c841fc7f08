#!/usr/bin/env bash
# Makes the Windows distributable of one architecture from its build:
#   scripts/windows/package.sh i686|x86_64 [OUTDIR]
# gives OUTDIR/zova10-VERSION-win32.zip (i686) or -win64.zip (x86_64); OUTDIR
# defaults to the build folder's packages/. The zip holds one folder,
# zova10-VERSION-winNN/:
#   bin/        Zova10.dll (stripped, with its version resource), zova.exe, zova_player.exe
#   lib/        Zova10.def (the exports and their ordinals), libZova10.dll.a (mingw's
#               import library), Zova10.lib (an MSVC-style import library made from the
#               .def, whose 32-bit imports suit /SAFESEH), the CMake package, zova10.pc
#   include/    zova.h and the headers it includes
#   share/      the Python module (share/zova10/python/zova10.py)
#   README.md, LICENSE, THIRD_PARTY_NOTICES.txt
# Installs what is missing and brings the build up to date first (the same
# setup, libjpeg-turbo, libpng and preset as scripts/windows/test.sh).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 i686|x86_64 [OUTDIR]" >&2
  exit 2
fi
arch="$1"
case "$arch" in
  i686) bits=32; machine=i386 ;;
  x86_64) bits=64; machine=i386:x86-64 ;;
  *) echo "windows/package: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${ZOVA_WINDOWS_BUILD_DIR:-$top/build-win}-$arch"
out="${2:-$build/packages}"
deps="$build/deps/libjpeg-turbo"
png_deps="$build/deps/libpng"

"$top/scripts/windows/setup.sh"
"$top/scripts/windows/build-libjpeg-turbo.sh" "$arch" "$deps"
"$top/scripts/windows/build-libpng.sh" "$arch" "$png_deps"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" --preset "windows-$arch" -B "$build" -DZOVA_WINDOWS_DEPS_PREFIX="$deps;$png_deps" >/dev/null
fi
cmake --build "$build" --parallel "${ZOVA_BUILD_JOBS:-$(nproc)}" >/dev/null

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="zova10-$version-win$bits"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/$name"

# Stripped: the DLL and the programs carry no debugging information.
cmake --install "$build" --prefix "$root" --strip >/dev/null

# The exports as a module-definition file: on 32-bit Windows each name with
# the argument size of its stdcall decoration, which a host's compiler makes
# from zova.h (ZOVA_Draw@32), so that an import library made from it maps the
# decorated name onto the DLL's plain export.
if [ "$arch" = i686 ]; then
  cp "$build/src/Zova10-import.def" "$root/lib/Zova10.def"
  kill_at=(-k)
else
  { echo "LIBRARY Zova10.dll"; grep -v '^LIBRARY' "$top/src/registry/Zova10-win64.def"; } >"$root/lib/Zova10.def"
  kill_at=()
fi
# The MSVC-style import library: short import records, no code of their own,
# so a 32-bit link with /SAFESEH takes them (the linker makes the thunks).
llvm-dlltool -m "$machine" "${kill_at[@]}" -d "$root/lib/Zova10.def" -l "$root/lib/Zova10.lib"

cp "$top/README.md" "$top/LICENSE" "$root/"
cp "$top/THIRD_PARTY_NOTICES-windows.txt" "$root/THIRD_PARTY_NOTICES.txt"

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out/$name.zip"
(cd "$stage" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
echo "$out/$name.zip"
