#!/usr/bin/env bash
# Installs what building and testing Zova10 needs, when it is missing, and
# fetches the PNG suite the PNG tests decode (scripts/fetch-png-suite.sh).
# Debian packages only; as root it runs apt-get itself, otherwise through sudo.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake g++ make pkg-config libgtest-dev libgif-dev libjpeg62-turbo-dev)
# PNG decoding (libpng over zlib); libspng, the PNG tests' reference decoder;
# stb_image, a peer of the PNG bench (which builds without it).
packages+=(libpng-dev zlib1g-dev libspng-dev libstb-dev)
# The Python module's tests (python/) and the packages' dependencies (dpkg-shlibdeps).
packages+=(python3 dpkg-dev)
# A reader of BMP files with alpha that is not ours (Pillow), for those tests.
packages+=(python3-pil)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exec "$top/scripts/fetch-png-suite.sh"
fi

echo "setup: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these Debian packages are missing and I am not root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
"$top/scripts/fetch-png-suite.sh"
