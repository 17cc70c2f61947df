#!/usr/bin/env bash
# Builds the debug-server test program and the program itself under ThreadSanitizer and runs the server tests
# and the headless control end-to-end test: the server thread, stop from another thread, the core thread and
# the observe slot must show no data race. The launcher's background job (worker thread, progress reports and
# the frame poll) runs its model tests here too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan
scripts/configure.sh "$build" -DTOVAQUARN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build" -j"${TSAN_JOBS:-$(nproc)}" --target tests_debug_server tovaquarn tests_app tests_launcher
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build/tests_debug_server"
"$build/tests_app" --gtest_filter='TcpControlEndToEnd.*:SessionEndToEnd.control_mode*'
"$build/tests_launcher" --gtest_filter='ModelSetup.*'
