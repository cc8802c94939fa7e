/*
 * Keeps the text in m_sString and reads it back through C conversions; the create family allocates
 * with new, autoreleases and returns. createWithFormat makes an empty autoreleased string first
 * and fills it through initWithFormatAndValist, which formats into a heap work buffer of
 * kMaxStringLen bytes. createWithData copies raw bytes into a terminated buffer and passes that to
 * create.
 */
#include "cocoa/CCString.h"

#include "cocoa/CCDataVisitor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace engine {

CCString::CCString() = default;

CCString::CCString(const char* str) : m_sString(str) {}

CCString::CCString(const std::string& str) : m_sString(str) {}

CCString::~CCString() = default;

bool CCString::initWithFormatAndValist(const char* format, va_list ap)
{
    m_sString.clear();
    // The text is cleared first, so a failed allocation leaves it empty; nothrow turns that
    // failure into a false result.
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kMaxStringLen]);
    if (!buf) {
        return false;
    }
    va_list copy;
    // Formats from a copy, so the caller's list is not consumed and stays theirs to end.
    va_copy(copy, ap);
    int n = vsnprintf(buf.get(), kMaxStringLen, format, copy);
    va_end(copy);
    // A negative result is a formatting error with no defined buffer contents, so the text becomes
    // empty.
    if (n < 0) {
        buf[0] = '\0';
    }
    m_sString = buf.get();
    return true;
}

int CCString::intValue() const
{
    return m_sString.empty() ? 0 : std::atoi(m_sString.c_str());
}

float CCString::floatValue() const
{
    return m_sString.empty() ? 0.0f : static_cast<float>(std::atof(m_sString.c_str()));
}

double CCString::doubleValue() const
{
    return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str());
}

bool CCString::boolValue() const
{
    // Exact matches only: "False" or " 0" counts as true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

const char* CCString::getCString() const
{
    return m_sString.c_str();
}

unsigned int CCString::length() const
{
    return static_cast<unsigned int>(m_sString.length());
}

int CCString::compare(const char* str) const
{
    int r = std::strcmp(getCString(), str);
    // strcmp may return any magnitude; this folds it to −1, 0 or 1, so 7 becomes 1.
    return (r > 0) - (r < 0);
}

CCObject* CCString::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return new CCString(m_sString);
}

bool CCString::isEqual(const CCObject* pObject)
{
    const CCString* other = dynamic_cast<const CCString*>(pObject);
    return other != nullptr && m_sString == other->m_sString;
}

void CCString::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

CCString* CCString::create(const std::string& str)
{
    CCString* ret = new CCString(str);
    ret->autorelease();
    return ret;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    // Autoreleased before formatting, so even a failed buffer allocation returns the object, with
    // empty text.
    CCString* ret = create("");
    va_list ap;
    va_start(ap, format);
    ret->initWithFormatAndValist(format, ap);
    va_end(ap);
    return ret;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (pData == nullptr) {
        return nullptr;
    }
    // A terminator after the copy: the text ends at the first zero byte.
    std::unique_ptr<char[]> buf(new (std::nothrow) char[nLen + 1]);
    if (!buf) {
        return nullptr;
    }
    std::memcpy(buf.get(), pData, nLen);
    buf[nLen] = '\0';
    return create(buf.get());
}

} // namespace engine
