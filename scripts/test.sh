#!/usr/bin/env bash
# Installs what the tests need, builds the engine and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on) in build/test, runs every test, checks
# the engine as a host gets it (tests/package/run.sh), draws pages on threads under
# ThreadSanitizer (scripts/tsan.sh, its own build in build/tsan), and fuzzes the readers
# of outside bytes. One line per step; the chatter of each step is in build/logs/ and is shown only
# when the step fails. The last line sums it up:
#   <tests and checks> passed, <n> failed; fuzz: <targets> targets, <runs> runs, <k> failed; <seconds> s
# for instance
#   1735 passed, 0 failed; fuzz: 25 targets, 2536023 runs, 0 failed; 2315 s
# Exits non-zero when anything failed.
# KESTRUNE_JOBS sets the parallelism of every step (default: every core; scripts/jobs.sh):
# the builds, the tests, the include and packaging checks, the fuzz build and runs.
# KESTRUNE_FUZZ_SECONDS sets the fuzzing time of each target.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(bash scripts/jobs.sh) || exit 2
# The checks and the fuzz script take it from here too.
export KESTRUNE_JOBS=$jobs
logs=build/logs
mkdir -p "$logs"
passed=0
failed=0
fuzz_targets=0
fuzz_runs=0
fuzz_failed=0

# The part of a log worth reading: the first errors, or else its end.
show() {
  local errors
  errors=$(grep -E -m 8 -A 6 'error:|Error |FAILED|ERROR|CMake Error|undefined reference' "$1" | head -n 40)
  if [ -n "$errors" ]; then echo "$errors"; else tail -n 30 "$1"; fi
  echo "  (the whole log: $1)"
}

finish() {
  local fuzz="fuzz: $fuzz_targets targets, $fuzz_runs runs, $fuzz_failed failed"
  echo "$passed passed, $failed failed; $fuzz; $SECONDS s"
  [ "$failed" -eq 0 ] && [ "$fuzz_failed" -eq 0 ]
  exit
}

# ---- packages ----------------------------------------------------------------------------
if ! bash scripts/deps.sh test; then
  failed=$((failed + 1))
  finish
fi

# ---- the test build ------------------------------------------------------------------------
start=$SECONDS
log=$logs/test-build.log
# Line tables only (-g1): a sanitizer's report names every frame's function, file and
# line; the full debug information a debugger wants took a seventh of the build.
if cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKESTRUNE_SANITIZE=ON \
         -DBUILD_TESTING=ON -DKESTRUNE_BENCHMARKS=ON > "$log" 2>&1 &&
   cmake --build build/test -j"$jobs" >> "$log" 2>&1; then
  echo "build: build/test, Debug with ASan and UBSan ($((SECONDS - start)) s)"
else
  echo "build: FAILED"
  show "$log"
  failed=$((failed + 1))
  finish
fi

# ---- the tests -----------------------------------------------------------------------------
# Each test program runs a shard at a time (tests/shards.py), with every other test
# (the fuzz regressions, the demo's checks) beside them: `ctest -LE single`. A failed test
# is named with its output, and each test counts as one, as when each ran alone.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$SECONDS
log=$logs/ctest.log
results=build/test/test-results
rm -rf "$results"
(cd build/test && ctest -j"$jobs" -LE single --output-on-failure --output-junit "$PWD/ctest.xml") > "$log" 2>&1
if ! grep -qE '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" ||
   ! tally=$(python3 tests/shards.py tally "$results" build/test/ctest.xml); then
  echo "tests: FAILED, ctest gave no result"
  show "$log"
  failed=$((failed + 1))
else
  read -r ok bad <<< "$(head -n 1 <<< "$tally")"
  passed=$((passed + ok))
  failed=$((failed + bad))
  echo "tests: $ok passed, $bad failed ($((SECONDS - start)) s)"
  if [ "$bad" -gt 0 ]; then
    tail -n +2 <<< "$tally"
    echo "  (the whole log: $log; each shard's: $results/)"
  fi
fi

# ---- engine code stays free of the drawing libraries ---------------------------------------------
log=$logs/includes.log
if bash scripts/check_includes.sh build/test > "$log" 2>&1; then
  echo "includes: no engine source or header outside the platform reaches cairo, FreeType or fontconfig"
  passed=$((passed + 1))
else
  echo "includes: FAILED"
  show "$log"
  failed=$((failed + 1))
fi

# ---- the engine as a host gets it ----------------------------------------------------------------
start=$SECONDS
log=$logs/package.log
bash tests/package/run.sh build/test build/package > "$log" 2>&1
ok=$(grep -c '^ok ' "$log")
bad=$(grep -c '^FAILED ' "$log")
passed=$((passed + ok))
failed=$((failed + bad))
if [ "$bad" -eq 0 ] && [ "$ok" -gt 0 ]; then
  echo "package: $(sed -n 's/^ok //p' "$log" | paste -sd, - | sed 's/,/, /g') ($((SECONDS - start)) s)"
else
  [ "$ok" -gt 0 ] || failed=$((failed + 1))
  echo "package: $ok passed, $bad failed ($((SECONDS - start)) s)"
  grep '^FAILED ' "$log" | sed 's/^/  /'
fi

# ---- pages drawn on threads, under ThreadSanitizer ---------------------------------------------------
# The library and the page-thread tests built once more with -fsanitize=thread (build/tsan);
# each page-thread test counts as one, a failed run (a test or a report) as one failure.
log=$logs/tsan-step.log
bash scripts/tsan.sh > "$log" 2>&1
status=$?
summary=$(grep -E '^(tsan|build):' "$log" | tail -n 1)
tsan_passed=$(sed -n 's/^tsan: \([0-9]*\) page-thread tests passed, no report.*/\1/p' "$log")
if [ "$status" -eq 0 ] && [ -n "$tsan_passed" ]; then
  passed=$((passed + tsan_passed))
  echo "$summary, $(sed -n 's/^build: .*(\([0-9]*\) s)$/built in \1 s/p' "$log")"
else
  failed=$((failed + 1))
  echo "tsan: FAILED"
  grep -v '^deps:' "$log" | head -n 60
fi

# ---- fuzzing ---------------------------------------------------------------------------------------
start=$SECONDS
log=$logs/fuzz.log
mkdir -p build/fuzz
rm -f build/fuzz/summary.txt
# Every fuzz target, briefly; the script writes build/fuzz/summary.txt.
bash scripts/fuzz.sh ${KESTRUNE_FUZZ_SECONDS:+"$KESTRUNE_FUZZ_SECONDS"} > "$log" 2>&1
status=$?
if [ -f build/fuzz/summary.txt ]; then
  read -r fuzz_targets fuzz_failed fuzz_runs < <(sed -E 's/targets=([0-9]+) failed=([0-9]+) runs=([0-9]+).*/\1 \2 \3/' \
                                                     build/fuzz/summary.txt)
fi
if [ "$status" -ne 0 ] && [ "$fuzz_failed" -eq 0 ]; then
  fuzz_failed=1  # it failed before it could say which target
fi
if [ "$fuzz_failed" -eq 0 ]; then
  echo "fuzz: $fuzz_targets targets, $fuzz_runs runs ($((SECONDS - start)) s)"
else
  echo "fuzz: FAILED, $fuzz_failed of $fuzz_targets targets"
  show "$log"
fi

finish
