#!/usr/bin/env bash
# Builds everything with JUCE assertions routed to the test runner and runs the
# whole test suite under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build-tests
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVEXA_LOG_ASSERTIONS=ON \
    -DVEXA_WARNINGS_AS_ERRORS=ON \
    -DVEXA_BUILD_TESTS=ON
cmake --build "$build"

jobs=$(nproc)
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
