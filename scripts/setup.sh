#!/usr/bin/env bash
# Installs every Debian package the project needs, plus any package named as an
# argument. Idempotent and non-interactive: apt-get runs only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth
  libzxing-dev
  clang libclang-rt-14-dev
  libjpeg-turbo-progs
  poppler-utils
  locales
  dpkg-dev file appstream desktop-file-utils shared-mime-info
  libdlib-dev
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The face tests use the public-domain portrait that scikit-image ships (astronaut.png,
# 512 x 512). Installing python3-skimage would pull in about fifty packages for it, so
# the one file is taken out of the package (fetched and checked by apt) into the cache.
portrait_dir="${XDG_CACHE_HOME:-$HOME/.cache}/kavora-test-data"
skimage_data=usr/lib/python3/dist-packages/skimage/data
if [ ! -s "$portrait_dir/astronaut.png" ] && [ ! -s "/$skimage_data/astronaut.png" ]; then
  echo "Taking the test portrait out of python3-skimage" >&2
  download="$(mktemp -d)"
  chmod 755 "$download" # apt's download user writes into it
  if ! (cd "$download" && apt-get download -qq python3-skimage >/dev/null 2>&1); then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    (cd "$download" && apt-get download -qq python3-skimage >/dev/null)
  fi
  mkdir -p "$portrait_dir"
  dpkg-deb --fsys-tarfile "$download"/python3-skimage_*.deb |
    tar -xO "./$skimage_data/astronaut.png" >"$portrait_dir/astronaut.png.part"
  mv "$portrait_dir/astronaut.png.part" "$portrait_dir/astronaut.png"
  rm -rf "$download"
fi
