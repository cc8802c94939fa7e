#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 5) over its seeds and the kept corpus; stops
# at the first crash, leak or time-out and prints the target's log with the reproducer's path.
# Longer runs, one target per core: scripts/fuzz-long.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

FUZZ_SECONDS="${FUZZ_SECONDS:-5}"
fuzz_build_and_seed

for entry in "${FUZZ_TABLE[@]}"; do
  read -r target max_len dict <<<"$entry"
  log="build/fuzz/$target.log"
  touch "$log.start"
  if ! fuzz_run "$target" "$max_len" "$dict" "$FUZZ_SECONDS" "$log"; then
    cat "$log"
    echo "== $target failed; reproduce with: build/fuzz/fuzz/$target $(ls -t "build/fuzz/artifacts/$target"/* 2>/dev/null | head -n 1)"
    exit 1
  fi
  fuzz_summary "$target" "$log"
done
