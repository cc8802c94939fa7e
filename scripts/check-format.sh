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
bad=()
for f in "${files[@]}"; do
  [[ -f "$f" ]] || continue
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then bad+=("$f"); fi
done
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted (run clang-format -i on them):\n'; printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files checked"
