#!/usr/bin/env bash
# Installs the dependencies, builds tovaquarn and runs it with the given arguments. With none, it plays the
# project's demo cartridge headless for 300 frames and writes the last frame to build/demo/last_frame.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target tovaquarn tovaquarn_demo
if (($# == 0)); then
    exec build/tovaquarn build/demo/game.toml --no-window --frames 300 --dump-png build/demo/last_frame.png
fi
exec build/tovaquarn "$@"
