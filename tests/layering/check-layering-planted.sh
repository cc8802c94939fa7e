#!/usr/bin/env bash
# The layering check against faults planted one at a time in a temporary copy of the tree: each
# must fail it with its own message, and what the check allows must pass it.
# Usage: check-layering-planted.sh SOURCE_ROOT
set -euo pipefail
source_root="$(cd "${1:?source root}" && pwd)"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
for folder in engine audio extensions Classes tests scripts docs; do
  cp -r "$source_root/$folder" "$copy/"
done
check="$copy/scripts/check-layering.sh"
failures=0

# expect pass|fail FILE TEXT [MESSAGE]: writes FILE (relative to the copy) with TEXT, runs the
# check, then removes FILE again.
expect() {
  local want="$1" file="$2" text="$3" message="${4:-}" output status
  mkdir -p "$(dirname "$copy/$file")"
  printf '%s\n' "$text" > "$copy/$file"
  set +e
  output="$(bash "$check" "$copy" 2>&1)"
  status=$?
  set -e
  rm -f "$copy/$file"
  if [[ "$want" == pass && $status -ne 0 ]]; then
    echo "FAIL: $file should pass:"; printf '%s\n' "$output"; failures=$((failures + 1))
  elif [[ "$want" == fail && $status -eq 0 ]]; then
    echo "FAIL: $file should fail:"; printf '%s\n' "$output"; failures=$((failures + 1))
  elif [[ "$want" == fail && -n "$message" && "$output" != *"$message"* ]]; then
    echo "FAIL: $file should report '$message':"; printf '%s\n' "$output"; failures=$((failures + 1))
  else
    echo "ok: $want $file"
  fi
}

expect pass Classes/Planted.h '// nothing planted'

# The platform seam.
expect fail Classes/UI/Planted.cpp '#include <SDL2/SDL.h>' 'platform headers outside engine/platform/linux/'
expect fail engine/sprite_nodes/Planted.cpp '#include "platform/linux/CCEGLView.h"' 'platform headers'
expect fail engine/Planted.h '#include "../platform/linux/CCFileUtilsLinux.h"' 'platform headers'
expect pass engine/platform/linux/Planted.cpp '#include <SDL2/SDL.h>'
expect pass Classes/Network/Planted.cpp '#include <linux/tcp.h>'
expect fail extensions/GUI/Planted.cpp '#include <AL/al.h>' 'sound headers outside audio/'

# One definition per class name.
expect fail Classes/UI/Layout/Map/PlantedMapPage.h 'class CMapPage : public engine::CCLayer {
};' 'CMapPage: Classes/UI/Layout/Map/MapPage.h'
expect fail Classes/UI/Layout/Popups/PlantedHelp.h 'class CHelp final {
};' 'CHelp:'
expect fail Classes/Common/PlantedDialog.h 'struct CDialog {
    int id;
};' 'CDialog:'
expect fail extensions/GUI/PlantedScrollView.h 'namespace engine {
namespace extension {

class CCScrollView : public CCLayer {
};

} // namespace extension
} // namespace engine' 'engine::extension::CCScrollView:'
expect fail tests/client/gl/PlantedStandIn.h 'class CMapPage {
};' 'CMapPage:'
expect fail tests/client/gl/PlantedStandIn.h 'template <typename T>
class CMapPage {
};' 'CMapPage:'
expect pass tests/client/gl/PlantedStandIn.h 'namespace clienttest {

// A stand-in of the page, in a test namespace.
class CMapPage {
};

} // namespace clienttest'
expect pass Classes/UI/Layout/Map/PlantedForward.h 'class CMapPage;
struct CDialog;
namespace engine {
class CCNode;
}
class CHelp;'
expect pass Classes/UI/Layout/Map/PlantedNested.h 'class CPlantedHolder {
    class CMapPage {
    };
    struct CDialog : public Base {
    };
};'
expect pass audio/PlantedOtherSpace.h 'namespace plantedaudio {
class SimpleAudioEngine {
};
} // namespace plantedaudio'

# The folder map: a feature folder of the pages without its row fails, naming the folder.
expect fail Classes/UI/Layout/Planted/CPlantedPage.h '// a page' 'Classes/UI/Layout/Planted'
rmdir "$copy/Classes/UI/Layout/Planted"
expect pass Classes/UI/Layout/Map/CPlantedPage.h '// a page in a folder with its row'

if [[ $failures -gt 0 ]]; then
  echo "$failures planted cases went wrong"
  exit 1
fi
echo "layering plants: all caught"
