#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/check-format.sh
scripts/check-layers.sh
export QT_QPA_PLATFORM=offscreen
echo "Building the sanitizer test build in build-test (the first build takes several minutes), then running every test."
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNIC_SANITIZE=ON >/dev/null
# Progress lines are left out; a failed build still fails the script.
cmake --build build-test -- -j"$(nproc)" | { grep -vE '^\[[0-9]+/[0-9]+\]' || true; }
test "${PIPESTATUS[0]}" -eq 0
cd build-test
ctest --output-on-failure -j"$(nproc)"
