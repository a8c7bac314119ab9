#!/usr/bin/env bash
# Random editing for as long as it is told: builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/test (as scripts/test.sh does) and runs the random-
# edit test's long form in as many processes as there are jobs, each on its own seeds.
# The sequences start from the test's own start scores (among them the demo's three saved
# streams, kept as test data) and from the saved scores given.
#
#   scripts/edit-fuzz.sh [seconds] [score.stream ...]     (default 600 seconds)
#
# Every finding is printed with its seed, step and command and shrunk to a row for the
# test's table of mended findings. The last line sums up the run:
#   edit-fuzz: <sequences> sequences, <commands> commands, <gestures> gestures, <undos> undos, <findings> findings, <kinds> of <all> command kinds changed the score (table: ...); <seconds> s
# KESTRUNE_EDIT_FUZZ_STEPS=<n> gives every sequence n commands (default 50 to 300 by the
# seed), e.g. one sequence of thousands of commands on a large saved score.
# KESTRUNE_EDIT_CHECKS=<letters> narrows the run to those checks (a .. h); the summary
# then names the narrowing and counts the sequences where a left-out check fired, and
# such a run is not clean. Exits non-zero on a finding or a left-out check that fired. Logs: build/edit-fuzz/<process>.log.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/edit-fuzz.sh [seconds] [score.stream ...]" >&2
  exit 2
fi
shift || true
scores=("$@")

jobs=$(bash scripts/jobs.sh) || exit 2
logs=build/edit-fuzz
mkdir -p "$logs"
log=$logs/build.log
if ! bash scripts/deps.sh test > "$log" 2>&1 ||
   ! cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DBUILD_TESTING=ON >> "$log" 2>&1 ||
   ! cmake --build build/test -j"$jobs" --target editing_tests >> "$log" 2>&1; then
  grep -E -m 8 -A 6 'error:|CMake Error|undefined reference' "$log" | head -n 40 || tail -n 30 "$log"
  echo "edit-fuzz: the build failed (log: $log)"
  exit 1
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export KESTRUNE_EDIT_FUZZ_SECONDS=$seconds
export KESTRUNE_EDIT_FUZZ_STRIDE=$jobs
KESTRUNE_EDIT_SCORES=$(IFS=:; echo "${scores[*]}")
export KESTRUNE_EDIT_SCORES
start=$SECONDS
pids=()
for ((k = 0; k < jobs; k++)); do
  KESTRUNE_EDIT_FUZZ_FIRST_SEED=$((100000 + k)) build/test/tests/editing_tests \
    --gtest_also_run_disabled_tests --gtest_filter='RandomEditTest.DISABLED_LongRun' > "$logs/$k.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

sequences=0 commands=0 gestures=0 undos=0 findings=0 kinds=0 total_kinds=0 away=0 away_checks=
for ((k = 0; k < jobs; k++)); do
  line=$(grep -E '^edit-fuzz: ' "$logs/$k.log" | tail -n 1)
  if [ -z "$line" ]; then
    echo "edit-fuzz: process $k gave no summary (log: $logs/$k.log)"
    findings=$((findings + 1))
    continue
  fi
  read -r s c g u f kd tk < <(sed -E 's/^edit-fuzz: ([0-9]+) sequences, ([0-9]+) commands, ([0-9]+) gestures, ([0-9]+) undos, ([0-9]+) findings, ([0-9]+) of ([0-9]+) .*/\1 \2 \3 \4 \5 \6 \7/' <<< "$line")
  sequences=$((sequences + s)); commands=$((commands + c)); findings=$((findings + f))
  gestures=$((gestures + g)); undos=$((undos + u))
  [ "$kd" -gt "$kinds" ] && kinds=$kd
  total_kinds=$tk
  if [[ "$line" =~ sequences\ where\ a\ left-out\ check\ fired ]]; then
    a=$(sed -E 's/.*narrowed to the checks [a-z]*: ([0-9]+) sequences.*/\1/' <<< "$line")
    away=$((away + a))
    away_checks+=$(sed -nE 's/.*left-out check fired \(([a-z]+)\).*/\1/p' <<< "$line")
  fi
  if [ "$f" -gt 0 ]; then grep -E -A 3 '^seed [0-9]+ on ' "$logs/$k.log" | grep -v '^--$'; fi
done
# The kinds over all processes: how often each ran, changed the score, changed the
# pending undo step and was refused; kinds that never changed the score are named.
awk -F'\t' '$1 == "kind" { ran[$2] += $3; changed[$2] += $4; stepped[$2] += $5; refused[$2] += $6 }
  END { for (k in ran) printf "%s\t%d\t%d\t%d\t%d\n", k, ran[k], changed[k], stepped[k], refused[k] }' \
  "$logs"/[0-9]*.log | sort > "$logs/kinds.tsv"
kinds=$(awk -F'\t' '$3 > 0' "$logs/kinds.tsv" | wc -l)
never=$(awk -F'\t' '$3 == 0 { printf "%s%s", sep, $1; sep = ", " }' "$logs/kinds.tsv")
[ -n "$never" ] && echo "edit-fuzz: kinds that never changed the score: $never"
narrowed=
if [ -n "${KESTRUNE_EDIT_CHECKS:-}" ]; then
  away_checks=$(fold -w1 <<< "$away_checks" | sort -u | tr -d '\n')
  narrowed="; narrowed to the checks $KESTRUNE_EDIT_CHECKS: $away sequences where a left-out check fired${away_checks:+ ($away_checks)}"
fi
echo "edit-fuzz: $sequences sequences, $commands commands, $gestures gestures, $undos undos, $findings findings, $kinds of $total_kinds command kinds changed the score (table: $logs/kinds.tsv: kind, ran, changed, stepped, refused)$narrowed; $((SECONDS - start)) s"
[ "$findings" -eq 0 ] && [ "$away" -eq 0 ]
