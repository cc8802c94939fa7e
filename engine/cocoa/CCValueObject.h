#ifndef ENGINE_COCOA_CCVALUEOBJECT_H
#define ENGINE_COCOA_CCVALUEOBJECT_H

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCObject.h"

namespace engine {

// Shared shape of the boxed values (CCInteger, CCBool, CCFloat, CCDouble): one value that
// lets a number or a flag sit in a container, visited as its own type.
template <typename T, typename Self>
class CCValueObject : public CCObject {
public:
    explicit CCValueObject(T v) : m_value(v) {}

    T getValue() const { return m_value; }

    static Self* create(T v)
    {
        Self* ret = new Self(v);
        ret->autorelease();
        return ret;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(static_cast<const Self*>(this)); }

private:
    T m_value;
};

} // namespace engine

#endif
