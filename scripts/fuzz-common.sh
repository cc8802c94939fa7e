# Sourced by test-fuzz.sh and fuzz-long.sh: builds the clang fuzz configuration, writes every
# target's seeds into build/fuzz/fixtures/seeds/<kind> and says how each target runs.
# New inputs go to build/fuzz/corpus/<kind>, crashes to build/fuzz/artifacts/<target>/.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$ROOT"

# target, the largest input it is given (room for the format's real files: a table of thousands
# of rows, a layout of hundreds of nodes, markup past its 64 KiB cap), and its dictionary.
FUZZ_TABLE=(
  "fuzz_pvr 262144 -"
  "fuzz_tmx 65536 plist"
  "fuzz_tables 262144 lists"
  "fuzz_richtext 66000 richtext"
  "fuzz_bodies 16384 -"
  "fuzz_frames 65536 -"
  "fuzz_layout 65536 layout"
  "fuzz_fnt 65536 fnt"
  "fuzz_plist 65536 plist"
  "fuzz_images 262144 -"
  "fuzz_zip 262144 -"
  "fuzz_lists 70000 lists"
)

fuzz_build_and_seed() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  # The seeds of the first four come from the probes of the sanitizer build.
  local probe=build/sanitize/tools/engine_probe/engine_probe
  local text_probe=build/sanitize/tools/text_probe/text_probe
  if [[ ! -x "$probe" || ! -x "$text_probe" ]]; then
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize -j "$JOBS" --target engine_probe text_probe
  fi
  FIXTURES=build/fuzz/fixtures
  rm -rf "$FIXTURES"
  "$probe" fixtures --out "$FIXTURES" >/dev/null
  sh fuzz/tables_seeds.sh "$FIXTURES/seeds/tables"
  "$text_probe" seeds --out "$FIXTURES/seeds/richtext" >/dev/null
  # The others write their own.
  local entry target
  for entry in "${FUZZ_TABLE[@]}"; do
    read -r target _ _ <<<"$entry"
    case "$target" in fuzz_pvr | fuzz_tmx | fuzz_tables | fuzz_richtext) continue ;; esac
    "build/fuzz/fuzz/$target" "--seeds=$FIXTURES/seeds/${target#fuzz_}" >/dev/null 2>&1 ||
      { echo "$target: seeds not written" >&2; return 1; }
  done
}

# fuzz_run TARGET MAX_LEN DICT SECONDS LOG: one run over the corpus and the seeds; the target's
# exit status. The target's standard output and error are closed (libFuzzer keeps its own report
# and the sanitizers' on a copy of standard error): the engine's log lines would drown the report.
fuzz_run() {
  local target="$1" max_len="$2" dict="$3" seconds="$4" log="$5"
  local kind="${target#fuzz_}"
  local corpus="build/fuzz/corpus/$kind" artifacts="build/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  local args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 -close_fd_mask=3
              -print_final_stats=1 -artifact_prefix="$artifacts/")
  [[ "$dict" != "-" ]] && args+=(-dict="fuzz/dicts/$dict.dict")
  "build/fuzz/fuzz/$target" "${args[@]}" "$corpus" "$FIXTURES/seeds/$kind" >"$log" 2>&1
}

# fuzz_summary TARGET LOG: executions, executions per second, corpus size and crashes of a run.
fuzz_summary() {
  local target="$1" log="$2"
  local runs rate corpus crashes
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "build/fuzz/corpus/${target#fuzz_}" -type f | wc -l)
  crashes=$(find "build/fuzz/artifacts/$target" -type f -newer "$log.start" | wc -l)
  printf '%-14s executions %9s  exec/s %6s  corpus %5s  crashes %s\n' "$target" "${runs:-?}" "${rate:-?}" "$corpus" "$crashes"
}
