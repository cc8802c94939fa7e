#!/usr/bin/env bash
# Fails when a file crosses the platform seam: game code (Classes/) and engine code outside
# engine/platform/linux/ never include GLES, EGL, SDL or FreeType headers, nor anything of
# platform/linux. engine/platform/CCGL.h is the engine's one road to GLES. OpenAL and libsndfile
# headers stay inside audio/.
# Fails too when one class name is defined in two headers: the includer of either compiles, and
# after a merge one page silently reaches the other's class; and when a feature folder of the
# pages (Classes/UI/Layout/<Feature>) has no row in docs/layout.md.
# Usage: check-layering.sh [source root]
set -euo pipefail
root="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$root"
# A quoted path that reaches the Linux folder relatively ("linux/...", "../platform/linux/...")
# counts too; <linux/...> is the kernel's and stays allowed.
platform='#[[:space:]]*include[[:space:]]*([<"](GLES[0-9]*/|EGL/|KHR/|SDL|ft2build|freetype/|platform/linux/)|"([^"]*/)?linux/)'
gles='#[[:space:]]*include[[:space:]]*[<"](GLES[0-9]*/|KHR/)'
violations=$(grep -rnE "$platform" Classes engine --include='*.c' --include='*.cpp' --include='*.h' --include='*.hpp' |
  grep -vE '^engine/platform/linux/' || true)
# GLES (and only GLES) is allowed in the GL call layer's header.
violations=$(printf '%s\n' "$violations" | grep -vE "^engine/platform/CCGL\.h:[0-9]+:$gles" | grep -v '^$' || true)
if [[ -n "$violations" ]]; then
  echo "platform headers outside engine/platform/linux/:"
  printf '  %s\n' "$violations"
  exit 1
fi
sound='#[[:space:]]*include[[:space:]]*[<"](AL/|sndfile)'
sound_violations=$(grep -rnE "$sound" Classes engine extensions --include='*.c' --include='*.cpp' --include='*.h' --include='*.hpp' || true)
if [[ -n "$sound_violations" ]]; then
  echo "sound headers outside audio/:"
  printf '  %s\n' "$sound_violations"
  exit 1
fi

# One definition per class name. A definition starts a line with `class|struct NAME` followed by
# `{`, `:` or `final` (forward declarations and nested classes, which are indented, do not
# count). Names are qualified by the namespaces open at that line, so test stand-ins in a test
# namespace and the audio facade's own TypeInfo are names of their own. Namespaces close with
# clang-format's `} // namespace` comment, or a bare `}` right after a one-line body.
definitions=$(find engine audio extensions Classes tests \( -name '*.h' -o -name '*.hpp' \) -type f | LC_ALL=C sort |
  xargs awk '
    FNR == 1 { depth = 0; opened = 0 }
    /^namespace([[:space:]]+[A-Za-z_][A-Za-z_0-9:]*)?[[:space:]]*\{/ {
      name = $0
      sub(/^namespace[[:space:]]*/, "", name)
      sub(/[[:space:]]*\{.*/, "", name)
      if (name == "") name = "(anonymous namespace of " FILENAME ")"
      space[++depth] = name
      opened = FNR
      next
    }
    /^\}[[:space:]]*\/\/[[:space:]]*namespace/ { if (depth > 0) depth--; next }
    /^\}[[:space:]]*$/ && depth > 0 && FNR - opened <= 2 { depth--; next }
    /^(template[[:space:]]*<.*>[[:space:]]*)?(class|struct)[[:space:]]+([A-Z][A-Z_0-9]*[[:space:]]+)?[A-Za-z_][A-Za-z_0-9]*[[:space:]]*(\{|:[^:]|:$|final)/ {
      rest = $0
      sub(/^(template[[:space:]]*<.*>[[:space:]]*)?(class|struct)[[:space:]]+/, "", rest)
      if (rest ~ /^[A-Z][A-Z_0-9]*[[:space:]]+[A-Za-z_]/) sub(/^[A-Z][A-Z_0-9]*[[:space:]]+/, "", rest)
      match(rest, /^[A-Za-z_][A-Za-z_0-9]*/)
      qualified = substr(rest, 1, RLENGTH)
      for (i = depth; i >= 1; i--) qualified = space[i] "::" qualified
      print qualified, FILENAME ":" FNR
    }
  ')
twice=$(printf '%s\n' "$definitions" | awk 'NF == 2 { where[$1] = where[$1] " " $2; count[$1]++ }
  END { for (name in count) if (count[name] > 1) print name ":" where[name] }' | LC_ALL=C sort)
if [[ -n "$twice" ]]; then
  echo "class names defined in more than one header:"
  printf '  %s\n' "$twice"
  exit 1
fi
# Every feature folder of the pages has its row in the folder map, so the map says what is there.
if [[ -d Classes/UI/Layout ]]; then
  if [[ ! -f docs/layout.md ]]; then
    echo "docs/layout.md is missing: the folder map of the pages"
    exit 1
  fi
  unmapped=""
  for dir in Classes/UI/Layout/*/; do
    dir="${dir%/}"
    grep -qF "| \`$dir\` |" docs/layout.md || unmapped+="$dir"$'\n'
  done
  if [[ -n "$unmapped" ]]; then
    echo "feature folders without a row in docs/layout.md:"
    printf '  %s\n' $unmapped
    exit 1
  fi
fi
echo "layering: clean"
