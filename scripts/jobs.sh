#!/usr/bin/env bash
# The job count of every build the scripts run, and of the commands the README shows:
# KESTRUNE_JOBS when set, else every core. Prints it; `cmake --build DIR -j"$(scripts/jobs.sh)"`.
# Exits 2 (printing nothing) when KESTRUNE_JOBS is not a positive whole number.
if [ -n "${KESTRUNE_JOBS:-}" ]; then
  if ! [[ "$KESTRUNE_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "KESTRUNE_JOBS must be a positive whole number, not \"$KESTRUNE_JOBS\"" >&2
    exit 2
  fi
  echo "$KESTRUNE_JOBS"
else
  nproc
fi
