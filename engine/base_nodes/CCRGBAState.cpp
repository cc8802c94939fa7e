/*
 * Keeps a node's own colour and opacity and derives what it displays by scaling them, channel by
 * channel, by what its parent displays. The store methods set both the real and the displayed
 * value and, when cascading is on, ask the node to recompute from its parent. The cascade methods
 * compute the displayed value and hand it to each child that implements the RGBA protocol.
 */
#include "base_nodes/CCRGBAState.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

namespace engine {

void CCRGBAState::storeOpacity(CCRGBAProtocol* self, CCNode* parent, unsigned char opacity)
{
    // Displayed starts equal to real, so with cascading off the node shows exactly the value it
    // was given.
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled) {
        // A parent that is not RGBA or does not cascade counts as fully opaque, leaving the stored
        // value as it is.
        unsigned char parentOpacity = 255;
        auto* rgbaParent = dynamic_cast<CCRGBAProtocol*>(parent);
        if (rgbaParent != nullptr && rgbaParent->isCascadeOpacityEnabled()) {
            parentOpacity = rgbaParent->getDisplayedOpacity();
        }
        self->updateDisplayedOpacity(parentOpacity);
    }
}

void CCRGBAState::cascadeOpacity(unsigned char parentOpacity, CCArray* children)
{
    // Example: real 200 under a parent showing 128 gives 200*128/255 = 100.39, truncated to 100; a
    // parent of 255 leaves the value unchanged.
    _displayedOpacity = static_cast<unsigned char>(_realOpacity * parentOpacity / 255.0);
    // Children are updated only when this node cascades; otherwise they keep whatever they
    // displayed before.
    if (_cascadeOpacityEnabled && children != nullptr) {
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(children, obj)
        {
            if (auto* item = dynamic_cast<CCRGBAProtocol*>(obj)) {
                item->updateDisplayedOpacity(_displayedOpacity);
            }
        }
    }
}

void CCRGBAState::storeColor(CCRGBAProtocol* self, CCNode* parent, const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled) {
        // A non-cascading or non-RGBA parent counts as white, which leaves every channel
        // unchanged.
        ccColor3B parentColor = ccWHITE;
        auto* rgbaParent = dynamic_cast<CCRGBAProtocol*>(parent);
        if (rgbaParent != nullptr && rgbaParent->isCascadeColorEnabled()) {
            parentColor = rgbaParent->getDisplayedColor();
        }
        self->updateDisplayedColor(parentColor);
    }
}

void CCRGBAState::cascadeColor(const ccColor3B& parentColor, CCArray* children)
{
    // Each channel scales like opacity: red 255 under a parent red of 0 becomes 0, and under 255
    // stays 255.
    _displayedColor.r = static_cast<unsigned char>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<unsigned char>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<unsigned char>(_realColor.b * parentColor.b / 255.0);
    if (_cascadeColorEnabled && children != nullptr) {
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(children, obj)
        {
            if (auto* item = dynamic_cast<CCRGBAProtocol*>(obj)) {
                item->updateDisplayedColor(_displayedColor);
            }
        }
    }
}

} // namespace engine
