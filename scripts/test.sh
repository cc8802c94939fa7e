#!/usr/bin/env bash
# Installs what is needed, builds with address and undefined sanitizers and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"

phase() { PHASE_NAME="$1"; PHASE_START=$(date +%s); echo "== $1"; }
phase_end() { echo "== $PHASE_NAME took $(( $(date +%s) - PHASE_START )) s"; }

phase install
bash scripts/install-deps.sh
phase_end

phase configure
cmake --preset sanitize
phase_end

phase build
cmake --build --preset sanitize -j "$JOBS"
phase_end

status=0
phase format
bash scripts/check-format.sh || status=$?
phase_end

# Network and audio code also run under ThreadSanitizer; its own build, before the main suite so that
# ctest's summary closes the output.
phase tsan
bash scripts/test-tsan.sh || status=$?
phase_end

# The fuzz targets, briefly (FUZZ_SECONDS each; people run them longer).
phase fuzz
bash scripts/test-fuzz.sh || status=$?
phase_end

phase test
# A fresh build has no ctest cost data, and ctest then starts the entries in their order: a long
# entry started near the end runs on alone while the other cores idle. The times of a two-core run
# (tests/entry-costs.txt, "name runs seconds" as ctest keeps them) let it start the long ones first;
# a build that has run its tests keeps its own.
costs="$ROOT/build/sanitize/Testing/Temporary/CTestCostData.txt"
if [[ ! -s $costs ]]; then
  mkdir -p "$(dirname "$costs")"
  cp "$ROOT/tests/entry-costs.txt" "$costs"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --preset sanitize -j "$JOBS" --timeout 300 || status=$?
phase_end
exit $status
