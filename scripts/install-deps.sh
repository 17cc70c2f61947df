#!/usr/bin/env bash
# Installs what building and testing tovaquarn needs on Debian 12 (run as root). Prints one line per step;
# the package manager's own output is shown only when a step fails.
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
if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Runs one step with its output in the log; on failure shows the log's last lines and stops.
step() {
    local what=$1
    shift
    echo "install-deps: $what"
    if ! "$@" >"$log" 2>&1; then
        echo "install-deps: $what failed:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}
export DEBIAN_FRONTEND=noninteractive
step "updating the package lists" apt-get update -q
step "installing ${missing[*]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
