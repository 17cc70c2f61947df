#!/usr/bin/env bash
# Installs the dependencies, builds tovaquarn and runs it with the given arguments. With none, it plays the
# project's demo cartridge headless for 300 frames in build/demo/ and writes the last frame to
# build/demo/last_frame.png. build/ is configured as scripts/test.sh configures it, so the test run after
# this one compiles only what the program does not use.
set -euo pipefail
caller_dir="$PWD"
cd "$(dirname "$0")/.."
repo_dir="$PWD"
scripts/install-deps.sh
scripts/configure.sh build
cmake --build build -j"$(nproc)" --target tovaquarn tovaquarn_demo
if (($# == 0)); then
    cd build/demo
    exec ../tovaquarn game.toml --no-window --frames 300 --dump-png last_frame.png
fi
# Paths in the arguments stay relative to the folder the script was started from.
cd "$caller_dir"
exec "$repo_dir/build/tovaquarn" "$@"
