#!/usr/bin/env bash
# Fails when a file crosses the platform seam: game code (Classes/) and engine code outside
# engine/platform/linux/ never include GLES, EGL, SDL or FreeType headers, nor anything of
# platform/linux. engine/platform/CCGL.h is the engine's one road to GLES. OpenAL and libsndfile
# headers stay inside audio/.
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
echo "layering: clean"
