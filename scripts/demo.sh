#!/usr/bin/env bash
# Installs what the demo needs, builds the engine and the demo host in Release
# (build/release) and runs it. The demo reports what the engine did and ends with one
# line per file it wrote under out/, saying what the file shows. The build's output goes
# to build/logs/demo-build.log and is shown only when the build fails.
# KESTRUNE_JOBS sets the build's parallelism (default: every core; scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh demo

jobs=$(bash scripts/jobs.sh)
log=build/logs/demo-build.log
mkdir -p build/logs
start=$SECONDS
if cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTRUNE_BENCHMARKS=OFF > "$log" 2>&1 &&
   cmake --build build/release -j"$jobs" --target demo >> "$log" 2>&1; then
  echo "build: build/release, Release ($((SECONDS - start)) s)"
else
  echo "build: FAILED"
  grep -E -m 8 -A 6 'error:|CMake Error|undefined reference' "$log" | head -n 40 || tail -n 30 "$log"
  echo "  (the whole log: $log)"
  exit 1
fi

echo
./build/release/tools/demo out
