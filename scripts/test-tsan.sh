#!/usr/bin/env bash
# Builds the network, HTTP and audio tests with ThreadSanitizer in build/tsan and runs them; any race
# report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"
# Line tables only (-g1): race reports keep their files and lines; full debug info cost a
# quarter of the compile time of this build.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="-fsanitize=thread -O1" -DCMAKE_C_FLAGS_DEBUG="-g1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build/tsan -j "$JOBS" --target net_tests http_tests audio_tests
status=0
# run NAME COMMAND...: runs the command with its log in build/tsan/NAME.log.
run() {
  local name="$1"
  shift
  local log="build/tsan/$name.log" rc=0
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1} suppressions=$ROOT/scripts/tsan-suppressions.txt" \
    "$@" >"$log" 2>&1 || rc=$?
  if grep -q 'WARNING: ThreadSanitizer' "$log"; then
    grep -A30 'WARNING: ThreadSanitizer' "$log" | head -120
    echo "ThreadSanitizer reported races (full log: $log)"
    exit 1
  fi
  tail -3 "$log"
  if [ "$rc" -ne 0 ]; then status=$rc; fi
}
run net_tests build/tsan/tests/net/net_tests
run http_tests build/tsan/tests/http/http_tests
# The wave-writer case needs its own process and configuration; the rest runs on the null output.
run audio_tests env ALSOFT_DRIVERS=null build/tsan/tests/audio/audio_tests --gtest_filter=-WaveOutput.*
exit $status
