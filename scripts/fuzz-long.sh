#!/usr/bin/env bash
# fuzz-long.sh [SECONDS]: runs every fuzz target SECONDS long (default 600), as many at once as
# there are cores (FUZZ_JOBS=N runs fewer on a shared machine), then prints one line per target:
# executions, executions per second, corpus size and crashes, with the exit status of a target that
# failed (a crash ends that target's run; its log is build/fuzz/<target>.log). Fails when any did.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

SECONDS_EACH="${1:-600}"
fuzz_build_and_seed

cores="${FUZZ_JOBS:-$(nproc)}"
running=0
for entry in "${FUZZ_TABLE[@]}"; do
  read -r target max_len dict <<<"$entry"
  touch "build/fuzz/$target.log.start"
  rm -f "build/fuzz/$target.status"
  # The exit status is kept: a target that stops without leaving an input (one that cannot start,
  # say) has failed too.
  {
    if fuzz_run "$target" "$max_len" "$dict" "$SECONDS_EACH" "build/fuzz/$target.log"; then
      echo 0 >"build/fuzz/$target.status"
    else
      echo $? >"build/fuzz/$target.status"
    fi
  } &
  running=$((running + 1))
  if ((running >= cores)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
for entry in "${FUZZ_TABLE[@]}"; do
  read -r target _ _ <<<"$entry"
  line=$(fuzz_summary "$target" "build/fuzz/$target.log")
  exit_status=$(cat "build/fuzz/$target.status" 2>/dev/null || echo "?")
  if [[ "$exit_status" != 0 ]]; then
    line+="  failed (exit $exit_status, log build/fuzz/$target.log)"
    status=1
  fi
  echo "$line"
  [[ "$line" == *"crashes 0" ]] || status=1
done
exit $status
