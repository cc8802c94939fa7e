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
# One clang-format per file, spread over the cores: it is a minute of CPU on the whole tree.
check_files() {
  for f in "$@"; do
    [[ -f "$f" ]] || continue
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then printf '%s\n' "$f"; fi
  done
}
export -f check_files
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 40 -P "$(nproc)" bash -c 'check_files "$@"' _ | sort)
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted (run clang-format -i on them):\n'; printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files checked"
