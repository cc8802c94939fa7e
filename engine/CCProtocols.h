/*
 * Abstract interfaces that a node class can mix in: colour and opacity with their cascading to
 * children, a blend function, a texture on top of the blend function, and a label's text. Each
 * interface has a protected non-virtual destructor, so no object can be deleted through an
 * interface pointer.
 */
#ifndef ENGINE_CCPROTOCOLS_H
#define ENGINE_CCPROTOCOLS_H

#include "ccTypes.h"

namespace engine {

class CCTexture2D;

// Colour and opacity of a node, its displayed values and their cascading to children.
class CCRGBAProtocol {
public:
    virtual void setColor(const _ccColor3B& color) = 0;
    virtual const _ccColor3B& getColor() = 0;
    virtual const _ccColor3B& getDisplayedColor() = 0;
    virtual unsigned char getDisplayedOpacity() = 0;
    virtual unsigned char getOpacity() = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const _ccColor3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(unsigned char opacity) = 0;

protected:
    // Never deleted through the interface: the node base owns the object.
    ~CCRGBAProtocol() = default;
};

// The blend function that a drawable reports and accepts. It is passed by value in both
// directions.
class CCBlendProtocol {
public:
    virtual void setBlendFunc(_ccBlendFunc blendFunc) = 0;
    virtual _ccBlendFunc getBlendFunc() = 0;

protected:
    ~CCBlendProtocol() = default;
};

// A textured node is also a blended one, so one interface pointer gives both the texture and its
// blend function.
class CCTextureProtocol : public CCBlendProtocol {
public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;

protected:
    ~CCTextureProtocol() = default;
};

// The text of a label, set and read as a C string.
class CCLabelProtocol {
public:
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;

protected:
    ~CCLabelProtocol() = default;
};

} // namespace engine

#endif
