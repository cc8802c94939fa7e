#ifndef ENGINE_BASE_NODES_CCRGBASTATE_H
#define ENGINE_BASE_NODES_CCRGBASTATE_H

#include "CCProtocols.h"
#include "ccTypes.h"

namespace engine {

class CCArray;
class CCNode;

// The colour and opacity state that CCNodeRGBA and CCLayerRGBA both keep, and the cascade
// arithmetic they share. Each class still implements CCRGBAProtocol itself and forwards here.
struct CCRGBAState {
    unsigned char _displayedOpacity = 255;
    unsigned char _realOpacity = 255;
    ccColor3B _displayedColor = ccWHITE;
    ccColor3B _realColor = ccWHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    // Stores the opacity and, when cascading, has self take in what its parent shows.
    // Goes through self so an override of updateDisplayedOpacity still runs.
    void storeOpacity(CCRGBAProtocol* self, CCNode* parent, unsigned char opacity);
    // Displayed opacity = own times the parent's, then passed on to RGBA children.
    void cascadeOpacity(unsigned char parentOpacity, CCArray* children);

    void storeColor(CCRGBAProtocol* self, CCNode* parent, const ccColor3B& color);
    void cascadeColor(const ccColor3B& parentColor, CCArray* children);
};

} // namespace engine

#endif
