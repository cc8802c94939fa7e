#!/usr/bin/env bash
# Builds the clang fuzz configuration and runs every fuzz target over the seeds that
# `engine_probe fixtures`, fuzz/tables_seeds.sh and `text_probe seeds` write, FUZZ_SECONDS each (default 5). By hand, run them longer:
#   FUZZ_SECONDS=600 bash scripts/test-fuzz.sh
# New inputs go to build/fuzz/corpus/<name>, crashes to build/fuzz/artifacts/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"

FUZZ_SECONDS="${FUZZ_SECONDS:-5}"
TARGETS=(fuzz_pvr fuzz_tmx fuzz_tables fuzz_richtext)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"

# The seeds come from the probe of the sanitizer build.
probe=build/sanitize/tools/engine_probe/engine_probe
if [[ ! -x "$probe" ]]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$JOBS" --target engine_probe
fi
text_probe=build/sanitize/tools/text_probe/text_probe
if [[ ! -x "$text_probe" ]]; then
  cmake --build --preset sanitize -j "$JOBS" --target text_probe
fi
fixtures=build/fuzz/fixtures
rm -rf "$fixtures"
"$probe" fixtures --out "$fixtures" >/dev/null
sh fuzz/tables_seeds.sh "$fixtures/seeds/tables"
"$text_probe" seeds --out "$fixtures/seeds/richtext" >/dev/null
mkdir -p build/fuzz/artifacts

status=0
for target in "${TARGETS[@]}"; do
  kind="${target#fuzz_}"
  corpus="build/fuzz/corpus/$kind"
  mkdir -p "$corpus"
  echo "== $target: ${FUZZ_SECONDS} s over $fixtures/seeds/$kind"
  # Standard output is closed in the target: the engine's log lines would drown the report.
  if ! "build/fuzz/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -close_fd_mask=1 \
      -artifact_prefix=build/fuzz/artifacts/ "$corpus" "$fixtures/seeds/$kind" 2>"build/fuzz/$target.log"; then
    status=1
    cat "build/fuzz/$target.log"
  else
    tail -n 1 "build/fuzz/$target.log"
  fi
done
exit $status
