#ifndef ENGINE_SUPPORT_CCLIVEOBJECTS_H
#define ENGINE_SUPPORT_CCLIVEOBJECTS_H

namespace engine {

// Objects alive in the process, counted where they are made and destroyed, so that a long run
// shows a leak as growth. Any thread (textures are also made on the loader's).
enum ccLiveObjectKind : unsigned { kCCLiveTexture = 0, kCCLiveLabel, kCCLiveObjectKindCount };

void ccLiveObjectAdd(ccLiveObjectKind kind, int delta);
unsigned int ccLiveObjectCount(ccLiveObjectKind kind);

} // namespace engine

#endif
