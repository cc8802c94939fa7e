#!/usr/bin/env bash
# Builds the network and HTTP tests with ThreadSanitizer in build/tsan and runs them; any race
# report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build/tsan -j "$JOBS" --target net_tests http_tests
status=0
for suite in net_tests http_tests; do
  dir="net"
  [[ "$suite" == "http_tests" ]] && dir="http"
  log="build/tsan/$suite.log"
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1}" \
    "build/tsan/tests/$dir/$suite" >"$log" 2>&1 || status=$?
  if grep -q 'WARNING: ThreadSanitizer' "$log"; then
    grep -A30 'WARNING: ThreadSanitizer' "$log" | head -120
    echo "ThreadSanitizer reported races in $suite (full log: $log)"
    exit 1
  fi
  echo "$suite:"
  tail -3 "$log"
done
exit $status
