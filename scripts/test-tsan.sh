#!/usr/bin/env bash
# Builds the network tests with ThreadSanitizer in build/tsan and runs them; any race report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build/tsan -j "$JOBS" --target net_tests
log="build/tsan/net_tests.log"
status=0
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1}" \
  build/tsan/tests/net/net_tests >"$log" 2>&1 || status=$?
if grep -q 'WARNING: ThreadSanitizer' "$log"; then
  grep -A30 'WARNING: ThreadSanitizer' "$log" | head -120
  echo "ThreadSanitizer reported races (full log: $log)"
  exit 1
fi
tail -3 "$log"
exit $status
