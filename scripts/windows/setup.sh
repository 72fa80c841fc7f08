#!/usr/bin/env bash
# Installs what the Windows cross builds and their Wine test runs need, when it
# is missing: the mingw-w64 compilers (posix thread model, for both targets),
# Wine for 64- and 32-bit programs (which needs the i386 architecture), nasm for
# libjpeg-turbo's SIMD code, dpkg-dev plus a deb-src entry so that
# `apt-get source libjpeg-turbo` works, and LLVM's dlltool, clang and lld for
# the zips' MSVC-style import library and its test (scripts/windows/package.sh). Debian packages only; as root it runs
# apt-get itself, otherwise through sudo.
set -euo pipefail

packages=(cmake make g++ pkg-config googletest
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
          binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
          wine wine64 wine32:i386 nasm dpkg-dev
          llvm lld clang)
packages+=("$@")

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  sudo=(false)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done

# True when some apt source already offers source packages.
has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
need_src=0
has_deb_src || need_src=1

if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ] && [ $need_src -eq 0 ]; then
  exit 0
fi
if [ "${sudo[0]:-}" = false ]; then
  echo "setup-windows: not root and no sudo; missing: ${missing[*]}" \
       "$([ $need_i386 -eq 1 ] && echo '(i386 architecture)')" \
       "$([ $need_src -eq 1 ] && echo '(deb-src entry)')" >&2
  exit 1
fi

if [ $need_i386 -eq 1 ]; then
  echo "setup-windows: adding the i386 architecture (for wine32)" >&2
  "${sudo[@]}" dpkg --add-architecture i386
fi
if [ $need_src -eq 1 ]; then
  # Offer the sources of the same suites the binary packages come from.
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "setup-windows: adding a deb-src entry for $codename" >&2
  "${sudo[@]}" tee /etc/apt/sources.list.d/zova-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-windows: installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
