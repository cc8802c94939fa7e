#ifndef ENGINE_SUPPORT_CCNOTIFICATIONCENTER_H
#define ENGINE_SUPPORT_CCNOTIFICATIONCENTER_H

#include "cocoa/CCObject.h"

namespace engine {

// The engine's shared notification centre. Nothing here creates it (the game has an event
// bus of its own); the director's purge still asks to drop it.
class CCNotificationCenter : public CCObject {
public:
    // Releases and forgets the shared centre when there is one; otherwise nothing.
    static void purgeNotificationCenter();
};

} // namespace engine

#endif
