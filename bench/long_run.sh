#!/usr/bin/env bash
# The long idle run: game_client --headless logs in to the fake game server, enters the idle
# battle page and idles there for ten virtual minutes (the virtual clock runs up to ten times the
# wall clock) while the server queues a fight every few seconds. A `stats` line each minute; at
# the end the frames' CPU time (p50, p99), the most labels and textures alive, the peak resident
# memory, and the growth of each between minute 2 and minute 10, where a leak shows. Before the
# client, `engine_probe floor` measures the platform's floor in the same environment: the peak
# resident memory of the client's headless view (EGL pbuffer, GLES2 context on llvmpipe) with one
# texture drawn over one frame and read back; about 95 MB, most of it the rasteriser's code.
# Budgets: frame CPU p99 <= 4 ms, peak resident <= that floor + 60 MB, no growth of labels or
# textures, resident growth under 2 MB. Exits 1 on a miss.
# Usage: long_run.sh [BUILD_DIR] (default build/normal; an optimised build). LONG_RUN_MINUTES
# sets the idle minutes (default 10), LONG_RUN_KEEP=1 keeps the run's folder (printed).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="$(cd "${1:-$ROOT/build/normal}" && pwd)"
minutes="${LONG_RUN_MINUTES:-10}"
# Sound on OpenAL's null output unless the caller chose one: the client's mixing contexts are
# made (and counted) as on a machine with a sound card, and nothing is heard.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

work="$(mktemp -d "${TMPDIR:-/tmp}/long-run-XXXXXX")"
# The login road of the battle page's run, then a won fight pushed every 3 s of wall time (about
# 30 virtual seconds at full speed, longer than a fight and its search, so the queue stays short).
fight="$(grep -oE '^on 20011 also reply 10004 [0-9a-f]+' "$ROOT/tests/fixtures/net/battle.script" | awk '{print $6}')"
[[ -n "$fight" ]] || { echo "long_run: no fight record in battle.script" >&2; exit 2; }
{
  cat "$ROOT/tests/fixtures/net/battle.script"
  for s in $(seq 3 3 240); do echo "at $s push 10004 $fight"; done
} >"$work/fights.script"

source "$ROOT/scripts/demo-servers.sh"
pids=()
cleanup() {
  stop_demo_servers
  if [[ -n "${LONG_RUN_KEEP:-}" ]]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
start_demo_servers "$work" "$work/fights.script" "$B/tools/fake_game_server/fake_game_server" \
  "$B/tools/content_server/content_server" "$ROOT"

ok="tap CGamePrompt.onOk; wait 0.5"
script="until tag:4 30; wait 3; tap CAnnouncementPage.btnClose; tap Login.onStartGame; until tag:20 30; wait 1.5"
script="$script; $ok; $ok; $ok; $ok; $ok; tap CMainBottomBanner.btnBattle; wait 1.5; $ok; stats"
for _ in $(seq 1 "$minutes"); do script="$script; wait 60; stats"; done

# The platform's floor in this run and environment: the client's headless view, one texture, one
# textured frame drawn and read back, in a process of its own; the median of three.
floors=()
for _ in 1 2 3; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$B/tools/engine_probe/engine_probe" floor >"$work/floor.txt" 2>&1 || {
    echo "long_run: engine_probe floor failed" >&2
    cat "$work/floor.txt" >&2
    exit 1
  }
  kb=$(grep -oE '^floor_hwm_kb=[0-9]+' "$work/floor.txt" | cut -d= -f2)
  [[ -n "$kb" ]] || { echo "long_run: no floor_hwm_kb from engine_probe floor" >&2; exit 1; }
  floors+=("$kb")
done
floor_kb=$(printf '%s\n' "${floors[@]}" | sort -n | sed -n 2p)
floor_mb=$(echo "scale=1; $floor_kb / 1024" | bc)
rss_budget_mb=$(echo "$floor_mb + 60" | bc)

start=$(date +%s.%N)
# No page shots: the driver's frame read-back and PNG writing are no part of the client's memory,
# and the freed read-back buffer (a whole frame) would stay resident in the heap.
env -u DISPLAY -u WAYLAND_DISPLAY "$B/client/game_client" --headless --writable "$work/writable" \
  --script "$script" >"$work/out.txt" 2>"$work/err.txt" || {
  echo "long_run: game_client failed ($?)" >&2
  tail -5 "$work/out.txt" >&2
  exit 1
}
wall=$(echo "$(date +%s.%N) - $start" | bc)
grep -qE '^run_end exit=0 .* in_game=1 pay_rows=[0-9]+$' "$work/out.txt" || { echo "long_run: not in the game at the end" >&2; exit 1; }
grep '^stats ' "$work/out.txt" >"$work/stats.txt"
[[ $(wc -l <"$work/stats.txt") -eq $((minutes + 1)) ]] || { echo "long_run: missing stats lines" >&2; exit 1; }

# field NAME LINE: the value of NAME= on stats line LINE (1: at the battle page, 1 + m: minute m).
field() { sed -n "${2}p" "$work/stats.txt" | grep -oE "(^| )$1=[^ ]+" | cut -d= -f2; }
last=$((minutes + 1))
p50=$(field frame_cpu_p50 $last)
p99=$(field frame_cpu_p99 $last)
labels_max=$(grep -oE ' labels=[0-9]+' "$work/stats.txt" | cut -d= -f2 | sort -n | tail -1)
textures_max=$(grep -oE ' textures=[0-9]+' "$work/stats.txt" | cut -d= -f2 | sort -n | tail -1)
rss_peak_mb=$(echo "scale=1; $(field hwm_kb $last) / 1024" | bc)
# Growth from minute 2 (line 3) to the end; none measured on a run of under three minutes.
from=$((minutes >= 3 ? 3 : last))
labels_growth=$(($(field labels $last) - $(field labels $from)))
textures_growth=$(($(field textures $last) - $(field textures $from)))
rss_growth_mb=$(echo "scale=1; ($(field rss_kb $last) - $(field rss_kb $from)) / 1024" | bc)
fights=$(grep -c 'cmd 10004 ' "$work/game_server.log" || true)

echo "frame_cpu_p50=$p50 frame_cpu_p99=$p99 labels_max=$labels_max textures_max=$textures_max rss_peak_mb=$rss_peak_mb"
echo "floor_mb=$floor_mb rss_budget_mb=$rss_budget_mb (floor + 60; floor_hwm_kb of three: ${floors[*]})"
echo "growth minute $((from - 1)) to $minutes: labels=$labels_growth textures=$textures_growth rss_mb=$rss_growth_mb"
echo "virtual_s=$(field t $last) wall_s=$wall frames=$(field frames $last) fights_pushed=$fights load=$(cut -d' ' -f1 /proc/loadavg)"

status=0
miss() { echo "over budget: $1"; status=1; }
(($(echo "$p99 > 4" | bc))) && miss "frame_cpu_p99 $p99 ms > 4 ms"
(($(echo "$rss_peak_mb > $rss_budget_mb" | bc))) && miss "rss_peak_mb $rss_peak_mb > $rss_budget_mb (floor $floor_mb + 60)"
((labels_growth > 0)) && miss "labels grew by $labels_growth"
((textures_growth > 0)) && miss "textures grew by $textures_growth"
(($(echo "$rss_growth_mb >= 2" | bc))) && miss "resident memory grew by $rss_growth_mb MB"
exit $status
