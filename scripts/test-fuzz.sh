#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 5) over its seeds and the kept corpus; stops
# at the first crash, leak or time-out and prints the target's log with the reproducer's path.
# Longer runs, one target per core: scripts/fuzz-long.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

FUZZ_SECONDS="${FUZZ_SECONDS:-5}"
fuzz_build_and_seed

# The targets run JOBS at a time (one per core), each for its own FUZZ_SECONDS; results are
# read in table order once a batch ends.
JOBS="${JOBS:-$(nproc)}"
run_batch() {
  local entry target max_len dict log failed=""
  local pids=()
  for entry in "$@"; do
    read -r target max_len dict <<<"$entry"
    log="build/fuzz/$target.log"
    touch "$log.start"
    fuzz_run "$target" "$max_len" "$dict" "$FUZZ_SECONDS" "$log" &
    pids+=($!)
  done
  local i=0
  for entry in "$@"; do
    read -r target max_len dict <<<"$entry"
    log="build/fuzz/$target.log"
    if wait "${pids[$i]}"; then
      fuzz_summary "$target" "$log"
    elif [[ -z "$failed" ]]; then
      failed="$target"
    fi
    i=$((i + 1))
  done
  if [[ -n "$failed" ]]; then
    cat "build/fuzz/$failed.log"
    echo "== $failed failed; reproduce with: build/fuzz/fuzz/$failed $(ls -t "build/fuzz/artifacts/$failed"/* 2>/dev/null | head -n 1)"
    exit 1
  fi
}

for ((first = 0; first < ${#FUZZ_TABLE[@]}; first += JOBS)); do
  run_batch "${FUZZ_TABLE[@]:first:JOBS}"
done
