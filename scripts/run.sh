#!/usr/bin/env bash
# Installs the dependencies, builds tovaquarn and runs it with the given arguments
# (with none: the built-in demo guest program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target tovaquarn
exec build/tovaquarn "$@"
