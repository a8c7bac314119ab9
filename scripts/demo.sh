#!/usr/bin/env bash
# Builds the engine in Release (build/release) and runs the demo host, which writes
# its output under out/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/release -j"$jobs" --target demo
mkdir -p out
./build/release/tools/demo "$(pwd)/out"
