#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite.
# --sanitize builds and tests under AddressSanitizer + UndefinedBehaviorSanitizer instead (in build-asan/).
# build/ is configured as scripts/run.sh configures it, so what a run already built is not compiled again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build
extra=()
if [[ "${1:-}" == "--sanitize" ]]; then
    build=build-asan
    extra=(-DTOVAQUARN_SANITIZE=ON -DTOVAQUARN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
scripts/configure.sh "$build" "${extra[@]}"
cmake --build "$build" -j"$(nproc)"
# Tests that drive real windows with scripted clicks and key presses, and the audio test that plays in
# real time, run alone after the rest: under a fully loaded machine a window can map later than the
# script's first input, and the audio callback can starve.
ui_tests='^(LauncherUnderX|DemoWindowUnderX|LauncherWindow|SetupWizardUnderX|WindowAudioTest)\.'
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 -E "$ui_tests"
ctest --test-dir "$build" --output-on-failure --timeout 600 -R "$ui_tests"
