#!/usr/bin/env bash
# Builds the program (release build) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
echo "Building the program and the controller simulator in build (the first build takes several minutes)."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNIC_BUILD_TESTS=OFF >/dev/null
# Progress lines are left out; a failed build still fails the script.
cmake --build build --target varnic2 controller-sim -- -j"$(nproc)" | { grep -vE '^\[[0-9]+/[0-9]+\]' || true; }
test "${PIPESTATUS[0]}" -eq 0
exec build/app/varnic2 "$@"
