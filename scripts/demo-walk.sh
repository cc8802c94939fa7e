#!/usr/bin/env bash
# Walks every feature of the home page against the demo's servers (scripts/run-client.sh with
# the default demo scripts): the home fixture, then tests/fixtures/client/demo-walk.cmds. The
# client opens a window when a display is present (xvfb-run -a -s "-screen 0 800x1200x24" gives
# one), else runs headless. Fails when a request timed out ("网络异常" toast), when the game
# server left a request without its reply, or when the run did not end in the game. The
# client's standard error is kept in the run folder (client.err).
# Usage: demo-walk.sh [BUILD_DIR] [--runs DIR]   (default build/normal; PNGs in the run folder)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="$ROOT/build/normal"
if [[ $# -gt 0 && $1 != --* ]]; then
  B="$1"
  shift
fi
fail() { echo "FAIL: $*"; exit 1; }

walk="$(cat "$ROOT/tests/fixtures/client/home.cmds"); $(grep -v '^#' "$ROOT/tests/fixtures/client/demo-walk.cmds" | tr -d '\n')"
err=$(mktemp)
out=$(bash "$ROOT/scripts/run-client.sh" "$B" "$@" --script "$walk" 2>"$err")
status=$?
run_dir=$(sed -n 's/^run_dir=//p' <<<"$out" | head -1)
if [[ -z $run_dir ]]; then
  why=$(tail -3 "$err")
  rm -f "$err"
  fail "no run folder (status $status): $why"
fi
mv "$err" "$run_dir/client.err"
echo "run_dir=$run_dir"
grep -qE 'ERROR: (Address|Undefined|Leak)Sanitizer|runtime error' "$run_dir/client.err" &&
  fail "sanitizer: $(grep -m3 -E 'Sanitizer|runtime error' "$run_dir/client.err")"
grep -E "^(toast_shown|no_target)" <<<"$out"
grep -q '^toast_shown .*网络异常' <<<"$out" && fail "a request timed out"
# Every request the server read has its reply (the request's id + 1) later in the transcript.
unanswered=$(awk '$1 == "recv" { pending[$4] = pending[$4] + 1 }
  $1 == "send" && pending[$4 - 1] > 0 { pending[$4 - 1]-- }
  END { for (id in pending) if (pending[id] > 0) printf "%s ", id }' "$run_dir/game_server.log")
[[ -z $unanswered ]] || fail "unanswered requests: $unanswered"
requests=$(grep -c '^recv ' "$run_dir/game_server.log")
pages=$(grep -c '^page=' <<<"$out")
echo "requests=$requests pages=$pages pngs=$run_dir/shots"
grep -E '^run_end exit=0 .*in_game=1' <<<"$out" || fail "run_end: $(grep '^run_end' <<<"$out") (status $status)"
