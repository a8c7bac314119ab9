#!/usr/bin/env bash
# Draws pages on several threads under ThreadSanitizer: builds the engine library and the
# page-thread tests (tests/render/PageThreadsTest.cpp) with -fsanitize=thread in
# build/tsan and runs them. A data race, a lock-order inversion or any other report of
# the sanitizer fails the run. cairo, FreeType and fontconfig are the system's, not
# instrumented: what they do inside (cairo's own pools and caches) is not checked, only
# the engine's and the platform layer's own code and their calls into them. Not part of
# scripts/test.sh: the build is one more of the whole library.
#
#   scripts/tsan.sh
#
# Prints one line per step; the build's output goes to build/logs/tsan-build.log, the
# tests' to build/logs/tsan.log, shown only when a step fails. Exits non-zero when
# anything failed. KESTRUNE_JOBS sets the build's parallelism (default: every core;
# scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(bash scripts/jobs.sh)
out=build/tsan
logs=build/logs
mkdir -p "$logs"
log=$logs/tsan-build.log
start=$SECONDS
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKESTRUNE_BENCHMARKS=OFF \
         -DKESTRUNE_SANITIZE=OFF "${launcher[@]}" -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread > "$log" 2>&1 &&
   cmake --build "$out" -j"$jobs" --target page_threads_tests >> "$log" 2>&1; then
  echo "build: $out, with ThreadSanitizer ($((SECONDS - start)) s)"
else
  echo "build: FAILED"
  grep -E -m 8 -A 6 'error:|CMake Error|undefined reference' "$log" | head -n 40 || tail -n 30 "$log"
  echo "  (the whole log: $log)"
  exit 1
fi

log=$logs/tsan.log
start=$SECONDS
# Every document makes its work file in the temporary folder: one of the run's own.
rm -rf "$out/tmp"
mkdir -p "$out/tmp"
status=0
TMPDIR="$PWD/$out/tmp" TSAN_OPTIONS="halt_on_error=0 exitcode=66 ${TSAN_OPTIONS:-}" \
  "$out/tests/page_threads_tests" > "$log" 2>&1 || status=$?
reports=$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)
tests=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log")
if [ "$status" -eq 0 ] && [ "$reports" -eq 0 ]; then
  echo "tsan: ${tests:-0} page-thread tests passed, no report ($((SECONDS - start)) s)"
else
  echo "tsan: FAILED, exit status $status, $reports reports"
  grep -E -m 6 -A 12 '^WARNING: ThreadSanitizer|^\[  FAILED  \]' "$log" | head -n 60
  echo "  (the whole log: $log)"
  exit 1
fi
