#!/usr/bin/env bash
# Tests a Windows zip as a user gets it (scripts/windows/package.sh makes it):
#   scripts/windows/test-package.sh i686|x86_64 ZIP
# Unpacks it into a fresh folder and, with nothing but what the zip holds:
# - checks its files, that the DLL carries no debugging information, and
#   that Zova10.def lists the DLL's exports (tests/exported_names.cmake);
# - builds tests/windows/host/zip_host.c as C89 with mingw-w64 against the
#   zip's headers and import library, and runs it under Wine beside the zip's
#   DLL: exports by name and ordinal through LoadLibrary/GetProcAddress, the
#   import library's addresses, loads, the version resource;
# - links tests/windows/host/msvc_link_host.c the MSVC way with lld-link
#   against the zip's Zova10.lib (/SAFESEH on 32-bit) and runs it;
# - runs the zip's zova.exe (--version, info) and zova_player.exe (--smoke).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 i686|x86_64 ZIP" >&2
  exit 2
fi
arch="$1"
case "$arch" in
  i686) wine_arch=win32; triple=i686-w64-mingw32; msvc_target=i686-pc-windows-msvc; machine=i386
        lld_machine=x86; safeseh=(/safeseh); kill_at=(-k); exit_process=ExitProcess@4 ;;
  x86_64) wine_arch=win64; triple=x86_64-w64-mingw32; msvc_target=x86_64-pc-windows-msvc; machine=i386:x86-64
          lld_machine=x64; safeseh=(); kill_at=(); exit_process=ExitProcess ;;
  *) echo "windows/test-package: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
zip="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$(mktemp -d)"
# ZOVA_WINE_PREFIX: a Wine prefix to run in (scripts/windows/test.sh passes its
# build's, which is up already); by default one of this run's own.
prefix="${ZOVA_WINE_PREFIX:-$work/wine-prefix}"
clean_up() {
  [ -n "${ZOVA_WINE_PREFIX:-}" ] || WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap clean_up EXIT

fail() {
  echo "windows/test-package $arch: $*" >&2
  exit 1
}
wine_run() {
  "$top/scripts/windows/wine-run.sh" "$wine_arch" "$prefix" "$@"
}

(cd "$work" && cmake -E tar xf "$zip")
root="$(ls -d "$work"/zova10-*-win*)"
for file in bin/Zova10.dll bin/zova.exe bin/zova_player.exe lib/Zova10.def lib/Zova10.lib lib/libZova10.dll.a \
            include/zova.h include/zova_version.h include/zova_platform.h lib/cmake/Zova10/Zova10Config.cmake \
            lib/pkgconfig/zova10.pc README.md LICENSE THIRD_PARTY_NOTICES.txt; do
  [ -f "$root/$file" ] || fail "the zip lacks $file"
done
if "$triple-objdump" -h "$root/bin/Zova10.dll" | grep -q '\.debug_'; then
  fail "Zova10.dll carries debugging information"
fi
exports="$(grep -cE '^[[:space:]]+[A-Za-z_][A-Za-z_0-9@]*[[:space:]]+@[0-9]+' "$root/lib/Zova10.def")"
want="$(grep -oE '\b(HZOVA|ZOVA)[A-Za-z_]+' "$top/tests/exported_names.cmake" | grep -vc '^ZOVA_EXPORTED_NAMES$')"
[ "$exports" -eq "$want" ] || fail "Zova10.def lists $exports exports, want $want"
grep -q -- '-lgdi32' "$root/lib/pkgconfig/zova10.pc" || fail "zova10.pc does not link gdi32"

run_dir="$work/run"
mkdir -p "$run_dir"
cp "$root/bin/Zova10.dll" "$top/samples/bouncing-ball.gif" "$run_dir/"

"$triple-gcc-posix" -std=c89 -pedantic -Wall -Wextra -I"$root/include" \
  "$top/tests/windows/host/zip_host.c" -o "$run_dir/zip_host.exe" -L"$root/lib" -lZova10 -lversion
(cd "$run_dir" && wine_run ./zip_host.exe bouncing-ball.gif 96 64) || fail "zip_host failed"

# The system's side of the MSVC-style link: an import library of its own for
# the one KERNEL32 function the host calls.
printf 'LIBRARY kernel32.dll\nEXPORTS\n    %s\n' "$exit_process" >"$work/kernel32.def"
llvm-dlltool -m "$machine" "${kill_at[@]}" -d "$work/kernel32.def" -l "$work/kernel32.lib"
clang --target="$msvc_target" -O2 -fno-stack-protector -c "$top/tests/windows/host/msvc_link_host.c" \
  -o "$work/msvc_link_host.obj"
lld-link /nologo /machine:"$lld_machine" "${safeseh[@]}" /entry:Start /subsystem:console /nodefaultlib \
  /out:"$run_dir/msvc_link_host.exe" "$work/msvc_link_host.obj" "$root/lib/Zova10.lib" "$work/kernel32.lib" \
  || fail "the MSVC-style link against Zova10.lib failed"
(cd "$run_dir" && wine_run ./msvc_link_host.exe) || fail "the host linked against Zova10.lib failed"

cp "$root/bin/zova.exe" "$root/bin/zova_player.exe" "$run_dir/"
version="$(cd "$run_dir" && wine_run ./zova.exe --version | tr -d '\r')"
case "$version" in
  *"$(basename "$root" | sed 's/^zova10-\(.*\)-win.*$/\1/')"*) ;;
  *) fail "zova.exe --version says '$version'" ;;
esac
(cd "$run_dir" && wine_run ./zova.exe info bouncing-ball.gif >/dev/null) || fail "zova.exe info failed"
(cd "$run_dir" && wine_run ./zova_player.exe --smoke 3 bouncing-ball.gif) || fail "zova_player.exe failed"
echo "windows/test-package $arch: $(basename "$zip") holds"
