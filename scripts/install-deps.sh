#!/usr/bin/env bash
# Installs what building and testing tovaquarn needs on Debian 12 (run as root).
set -euo pipefail
packages=(build-essential cmake ninja-build ccache pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          gcc-arm-none-eabi libnewlib-arm-none-eabi binutils-arm-none-eabi
          libunicorn-dev libsdl2-dev
          libstb-dev nlohmann-json3-dev nettle-dev zlib1g-dev
          tcc
          libimgui-dev libgl-dev libopengl-dev libgl1-mesa-dri libglx-mesa0 fonts-lato
          xvfb xauth xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
