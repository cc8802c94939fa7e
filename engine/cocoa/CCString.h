#ifndef ENGINE_COCOA_CCSTRING_H
#define ENGINE_COCOA_CCSTRING_H

#include "cocoa/CCObject.h"

#include <cstdarg>
#include <string>

namespace engine {

// A reference-counted byte string (not required to be UTF-8; lengths count bytes).
class CCString : public CCObject {
public:
    // Work buffer of the formatting creators; longer output is cut to one byte less.
    static constexpr size_t kMaxStringLen = 1024 * 100;

    CCString();
    CCString(const char* str);
    CCString(const std::string& str);
    ~CCString() override;

    // False only when the work buffer cannot be allocated.
    bool initWithFormatAndValist(const char* format, va_list ap) __attribute__((format(printf, 2, 0)));

    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" (exact); true for anything else.
    bool boolValue() const;

    const char* getCString() const;
    unsigned int length() const;
    // Sign of a byte-wise comparison; 0 when equal.
    int compare(const char* str) const;

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isEqual(const CCObject* pObject) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    static CCString* create(const std::string& str);
    static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The bytes up to length, cut at the first zero byte; null data gives null.
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The whole file (cut at its first zero byte), autoreleased; null when it cannot be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

    std::string m_sString;
};

} // namespace engine

#endif
