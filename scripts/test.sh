#!/usr/bin/env bash
# Builds the engine and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in build/test and runs every test, then builds the stream fuzz target with clang in
# build/fuzz and runs it for 30 seconds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/test && ctest --output-on-failure -j"$jobs")

# The score stream reader under libFuzzer: a separate clang build of the fuzz target
# only, run briefly from the golden streams.
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTRUNE_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build/fuzz -j"$jobs" --target stream_fuzz stream_seeds
rm -rf build/fuzz/corpus
build/fuzz/fuzz/stream_seeds build/fuzz/corpus
build/fuzz/fuzz/stream_fuzz -max_total_time=30 -rss_limit_mb=2048 build/fuzz/corpus
