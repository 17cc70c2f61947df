#!/usr/bin/env bash
# Configures a build folder with the options every script shares, so scripts/run.sh and scripts/test.sh
# use one configuration of build/ and each file is compiled once. Usage: scripts/configure.sh <folder>
# [more cmake options]. Prints nothing unless the configuration fails.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$folder" -G Ninja -DTOVAQUARN_WERROR=ON "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
