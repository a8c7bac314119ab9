#!/usr/bin/env bash
# Fuzzes every reader of outside bytes: builds the libFuzzer targets with clang in
# build/fuzz (the whole engine instrumented), writes their seed corpora from the
# engine's own writers and runs each target for a few seconds from its corpus, two at
# a time. KESTRUNE_JOBS sets the build's parallelism and, below two, the runs' (default:
# every core; scripts/jobs.sh).
#
#   scripts/fuzz.sh [seconds-per-target]     (default 6)
#
# Prints one line per target and writes build/fuzz/summary.txt; a target fails on a
# crash, a sanitizer report, a leak or a count of live symbols that grew. Its log is
# build/fuzz/logs/<target>.log, a reproducer build/fuzz/artifacts/<target>-*. Exits
# non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-6}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds-per-target]" >&2
  exit 2
fi

jobs=$(bash scripts/jobs.sh)
# Two targets run at a time, or one with a single job.
batch_size=$((jobs < 2 ? jobs : 2))

out=build/fuzz
mkdir -p "$out"
log=$out/build.log
if ! {
  cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_CXX_COMPILER=clang++ \
    -DKESTRUNE_FUZZ=ON -DBUILD_TESTING=OFF &&
    cmake --build "$out" -j"$jobs" --target fuzz_all &&
    rm -rf "$out/seeds" &&
    "$out/fuzz/fuzz_seeds" "$out/seeds"
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "fuzz: building the targets or writing their seeds failed (log: $log)" >&2
  exit 1
fi

mapfile -t targets <"$out/fuzz/targets.txt"
rm -rf "$out/logs"
mkdir -p "$out/logs" "$out/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# Every document makes its work file in the temporary folder: a folder of the run's own
# keeps the system's clean and its look-ups short.
rm -rf "$out/tmp"
mkdir -p "$out/tmp"
export TMPDIR="$PWD/$out/tmp"

# Inputs grow up to the largest seed or past reproducer (at least 4 KB, at most 1 MB).
max_len() {
  local largest
  largest=$(find "$out/seeds/$1" "fuzz/regressions/$1" -type f ! -name '.*' -printf '%s\n' 2>/dev/null | sort -n | tail -n 1)
  largest=${largest:-0}
  ((largest < 4096)) && largest=4096
  ((largest > 1048576)) && largest=1048576
  echo "$largest"
}

run_target() {
  local t=$1 corpus=$out/corpus/$1
  # Each run starts from the seeds and the past reproducers: what a long run found
  # (larger inputs) would make the next short run's start longer.
  rm -rf "$corpus"
  mkdir -p "$corpus"
  find "$out/seeds/$t" "fuzz/regressions/$t" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$corpus/" \; 2>/dev/null || true
  local rc=0
  "$out/fuzz/${t}_fuzz" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$t-" -print_final_stats=1 "$corpus" >"$out/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$out/logs/$t.rc"
}

failed=0
total=0
report() {
  local t=$1 rc runs
  rc=$(cat "$out/logs/$t.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$out/logs/$t.log" | tail -n 1)
  [[ -n "$runs" ]] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$out/logs/$t.log" | tail -n 1)
  runs=${runs:-0}
  total=$((total + runs))
  if [[ "$rc" != 0 ]] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|^==fuzz==' "$out/logs/$t.log"; then
    failed=$((failed + 1))
    echo "fuzz $t: $runs runs, FAILED (see $out/logs/$t.log)"
  else
    echo "fuzz $t: $runs runs, ok"
  fi
}

for ((i = 0; i < ${#targets[@]}; i += batch_size)); do
  batch=("${targets[@]:i:batch_size}")
  pids=()
  for t in "${batch[@]}"; do
    run_target "$t" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  for t in "${batch[@]}"; do report "$t"; done
done

echo "targets=${#targets[@]} failed=$failed runs=$total" >"$out/summary.txt"
((failed == 0))
