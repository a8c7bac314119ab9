#!/usr/bin/env bash
# Builds the engine in Release (build/release) and runs the demo host, which writes
# its output under out/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=$(nproc)
# The benchmarks are built here (build/release/benchmarks) but run only by hand.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTRUNE_BENCHMARKS=ON
cmake --build build/release -j"$jobs" --target demo stream_benchmark
mkdir -p out
./build/release/tools/demo "$(pwd)/out"
