#!/usr/bin/env bash
# Fetches the PNG suite (Willem van Schaik's PngSuite: every colour type,
# depth and interlacing, ancillary chunks, odd sizes, and the corrupt x*.png
# files) that the PNG tests decode (tests/png), from the Debian source package
# that carries it whole, libstb (its tests/pngsuite), through
# `apt-get source --download-only`: apt checks the files against the signed
# archive. Nothing of it enters the project: the files go to
#   scripts/fetch-png-suite.sh [DEST]      (default: build-pngsuite/ at the top)
# as DEST/16bit, DEST/corrupt, DEST/primary, DEST/unused and the suite's
# licence. A second run finds the stamp and does nothing. Adds a deb-src
# entry when apt has none (as root, or through sudo).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$top/build-pngsuite}"
mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"
work="$dest/.download"
stamp="$dest/.zova-png-suite.stamp"
package=libstb
folders=(16bit corrupt primary unused)

recipe_id() {
  cat "${BASH_SOURCE[0]}" "$work"/${package}_*.dsc 2>/dev/null | sha256sum | cut -d' ' -f1
}

if [ -f "$stamp" ] && [ -d "$dest/primary" ] && [ "$(cat "$stamp")" = "$(recipe_id)" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  sudo=(false)
fi

has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
  # The sources of the same suites the binary packages come from, as
  # scripts/windows/setup.sh offers them.
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "fetch-png-suite: adding a deb-src entry for $codename" >&2
  "${sudo[@]}" tee /etc/apt/sources.list.d/zova-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  "${sudo[@]}" apt-get update -qq
fi
command -v dpkg-source >/dev/null 2>&1 || {
  echo "fetch-png-suite: dpkg-source is missing (install dpkg-dev)" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
echo "fetch-png-suite: fetching Debian's $package source for its PNG suite" >&2
apt_options=()
# apt would hand the download to its unprivileged user, who cannot write here.
[ "$(id -u)" -eq 0 ] && apt_options=(-o APT::Sandbox::User=root)
# A deb-src entry whose lists were never fetched finds no source package:
# then once more after an update.
if ! (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "$package" 2>/dev/null); then
  "${sudo[@]}" apt-get update -qq
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "$package") || {
    echo "fetch-png-suite: cannot fetch Debian's $package source: the PNG suite tests will skip" >&2
    exit 1
  }
fi
dpkg-source --no-check -x "$(ls "$work"/${package}_*.dsc | head -n1)" "$work/source" >/dev/null
suite="$work/source/tests/pngsuite"
[ -d "$suite/primary" ] || { echo "fetch-png-suite: $package holds no tests/pngsuite" >&2; exit 1; }
for folder in "${folders[@]}"; do
  rm -rf "${dest:?}/$folder"
  mkdir -p "$dest/$folder"
  cp "$suite/$folder"/*.png "$dest/$folder/"
done
cp "$suite/PngSuite.LICENSE" "$dest/"
rm -rf "$work/source"
recipe_id >"$stamp"
echo "fetch-png-suite: $(find "$dest" -name '*.png' | wc -l) files in $dest" >&2
