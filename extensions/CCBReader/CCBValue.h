#ifndef EXTENSIONS_CCBREADER_CCBVALUE_H
#define EXTENSIONS_CCBREADER_CCBVALUE_H

#include "ccTypes.h"
#include "cocoa/CCObject.h"

#include <string>

namespace engine {
namespace extension {

// A colour boxed for containers and keyframes.
class ccColor3BWapper : public CCObject {
public:
    static ccColor3BWapper* create(const ccColor3B& color);
    const ccColor3B& getColor() const { return m_color; }

private:
    ccColor3B m_color{0, 0, 0};
};

enum {
    kIntValue = 0,
    kFloatValue = 1,
    kBoolValue = 2,
    kUnsignedCharValue = 3,
    kStringValue = 4,
};

// One boxed layout value. Each getter answers for its own kind only: callers ask for the
// kind that the property type implies.
class CCBValue : public CCObject {
public:
    static CCBValue* create(int value);
    static CCBValue* create(float value);
    static CCBValue* create(bool value);
    static CCBValue* create(unsigned char value);
    static CCBValue* create(const char* value);

    int getIntValue() const;
    float getFloatValue() const;
    bool getBoolValue() const;
    unsigned char getByteValue() const;
    const char* getStringValue() const;
    int getType() const { return m_nType; }

private:
    CCBValue() = default;

    // An int or a float in one slot; a bool is stored as 1 or 0.
    union {
        int nValue;
        float fValue;
    } m_value{0};
    std::string m_strValue;
    int m_nType = kIntValue;
};

} // namespace extension
} // namespace engine

#endif
