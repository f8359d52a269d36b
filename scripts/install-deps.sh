#!/usr/bin/env bash
# Installs every Debian package that building, testing, packaging and running Stampwell needs.
# Only missing packages are installed; a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # desktop
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins fonts-liberation2
  # image libraries beneath the embedded editor
  zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev libgif-dev liblcms2-dev
  # tests
  libgtest-dev googletest xvfb xauth x11-utils xdotool python3 python3-psd-tools python3-numpy python3-pil
  # the editors that show stamped documents in the renderers test
  krita gimp
  # packaging and benchmarks
  dpkg-dev file time appstream desktop-file-utils imagemagick
  # the thumbnailer runs in the sandbox file managers use
  bubblewrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
