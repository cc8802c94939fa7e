#!/usr/bin/env bash
# Fails when a C or C++ file differs from what clang-format makes of it. With a revision argument only the files
# changed since that revision are checked; without one, every tracked file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pattern='\.(c|cc|cpp|h|hpp)$'
if [[ $# -gt 0 ]]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- | grep -E "$pattern" || true)
else
  mapfile -t files < <(git ls-files | grep -E "$pattern" || true)
fi
# clang-format's start-up costs more than formatting a file: each process checks a batch of files
# (--dry-run names every file that differs), and the batches are spread over the cores.
check_files() {
  local existing=() report
  for f in "$@"; do [[ -f "$f" ]] && existing+=("$f"); done
  [[ ${#existing[@]} -gt 0 ]] || return 0
  # A file clang-format cannot read fails the batch: it is named with the rest of its batch.
  if ! report=$(clang-format --style=file --dry-run "${existing[@]}" 2>&1); then
    printf '%s\n' "$report" >&2
    printf '%s\n' "${existing[@]}"
    return 0
  fi
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u
}
export -f check_files
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 100 -P "$(nproc)" bash -c 'check_files "$@"' _ | sort -u)
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted (run clang-format -i on them):\n'; printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files checked"
