#!/usr/bin/env bash
# Draws pages on several threads under ThreadSanitizer: installs what it needs
# (scripts/deps.sh tsan), builds the engine library and the page-thread tests
# (tests/render/PageThreadsTest.cpp) with -fsanitize=thread in build/tsan and runs them.
# A data race, a lock-order inversion or any other report of the sanitizer fails the
# run. cairo, FreeType and fontconfig are the system's, not instrumented: what they do
# inside is not checked, nor what they call (see below), only the engine's and the
# platform layer's own code. scripts/test.sh runs it as one of its steps.
#
#   scripts/tsan.sh
#
# Prints one line per step; the build's output goes to build/logs/tsan-build.log, the
# tests' to build/logs/tsan.log, shown only when a step fails. The last line is
#   tsan: <n> page-thread tests passed, no report (<seconds> s)
# or names what failed. Exits non-zero when anything failed. KESTRUNE_JOBS sets the
# build's parallelism (default: every core; scripts/jobs.sh). No compiler cache takes
# part (CMAKE_CXX_COMPILER_LAUNCHER is ignored): the build is the same from any machine.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(bash scripts/jobs.sh)
bash scripts/deps.sh tsan || exit 1
out=build/tsan
logs=build/logs
mkdir -p "$logs"
log=$logs/tsan-build.log
start=$SECONDS
# A launcher from the environment (a compiler cache) and one an earlier configure kept
# are both left out.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
if cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
         -DBUILD_TESTING=ON -DKESTRUNE_BENCHMARKS=OFF \
         -DKESTRUNE_SANITIZE=OFF -UCMAKE_CXX_COMPILER_LAUNCHER -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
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
# The drawing libraries (cairo, pixman, FreeType, fontconfig) are the system's, built
# without the sanitizer: it sees of them only their calls into the C library (memcpy,
# malloc and free, tzset) and their locks, not the atomic reference counts and pools that
# order those calls (cairo's fonts and scaled fonts are shared by every surface, one a
# thread, and it recycles patterns between threads), and reported races inside cairo and
# the C library that are none. Calls made from any library not built with the sanitizer
# are left out; every access and lock of the engine's own code and the platform layer's
# (and of the C++ library templates compiled into them) is checked.
TMPDIR="$PWD/$out/tmp" TSAN_OPTIONS="halt_on_error=0 exitcode=66 ignore_noninstrumented_modules=1 ${TSAN_OPTIONS:-}" \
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
