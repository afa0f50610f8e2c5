#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test and
# then each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTUNE_SANITIZE=ON
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
# Each fuzz target for a bounded time, so that they keep building and stay clean.
fuzz/run.sh 30
