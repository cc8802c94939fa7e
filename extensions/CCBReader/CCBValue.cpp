/*
 * Boxes layout values as autoreleased objects: each create stores the value in the int/float union
 * or the string and records its kind, and each getter checks that kind before reading, so a
 * mismatched read gives zero or false.
 */
#include "CCBReader/CCBValue.h"

namespace engine {
namespace extension {

ccColor3BWapper* ccColor3BWapper::create(const ccColor3B& color)
{
    ccColor3BWapper* ret = new ccColor3BWapper();
    ret->m_color = color;
    ret->autorelease();
    return ret;
}

CCBValue* CCBValue::create(int value)
{
    CCBValue* ret = new CCBValue();
    ret->m_value.nValue = value;
    ret->m_nType = kIntValue;
    ret->autorelease();
    return ret;
}

CCBValue* CCBValue::create(float value)
{
    CCBValue* ret = new CCBValue();
    ret->m_value.fValue = value;
    ret->m_nType = kFloatValue;
    ret->autorelease();
    return ret;
}

CCBValue* CCBValue::create(bool value)
{
    CCBValue* ret = new CCBValue();
    // Stored as 1 or 0 so that getBoolValue can test for exactly 1.
    ret->m_value.nValue = value ? 1 : 0;
    ret->m_nType = kBoolValue;
    ret->autorelease();
    return ret;
}

CCBValue* CCBValue::create(unsigned char value)
{
    CCBValue* ret = new CCBValue();
    ret->m_value.nValue = value;
    ret->m_nType = kUnsignedCharValue;
    ret->autorelease();
    return ret;
}

CCBValue* CCBValue::create(const char* value)
{
    CCBValue* ret = new CCBValue();
    ret->m_strValue = value != nullptr ? value : "";
    ret->m_nType = kStringValue;
    ret->autorelease();
    return ret;
}

int CCBValue::getIntValue() const
{
    // Reading an int from a float value gives 0, not the float's bits.
    return m_nType == kIntValue ? m_value.nValue : 0;
}

float CCBValue::getFloatValue() const
{
    return m_nType == kFloatValue ? m_value.fValue : 0.0f;
}

bool CCBValue::getBoolValue() const
{
    return m_nType == kBoolValue && m_value.nValue == 1;
}

unsigned char CCBValue::getByteValue() const
{
    // Only values made from an unsigned char pass this check, so the cast gives back the byte
    // exactly.
    return m_nType == kUnsignedCharValue ? static_cast<unsigned char>(m_value.nValue) : 0;
}

const char* CCBValue::getStringValue() const
{
    // Not checked against the kind; the pointer lives as long as this object.
    return m_strValue.c_str();
}

} // namespace extension
} // namespace engine
