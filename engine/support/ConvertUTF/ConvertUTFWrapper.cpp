#include "support/ConvertUTF/ConvertUTF.h"

#include "platform/CCPlatformMacros.h"

#include <cstring>

namespace engine {

bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr)
{
    CCAssert(WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4,
             "WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4");
    ConversionResult result = conversionOK;
    const UTF8* sourceStart = reinterpret_cast<const UTF8*>(Source.data());
    const UTF8* sourceEnd = sourceStart + Source.size();

    if (WideCharWidth == 1) {
        const UTF8* pos = sourceStart;
        if (!isLegalUTF8String(&pos, sourceEnd)) {
            result = sourceIllegal;
            ErrorPtr = pos;
        } else {
            std::memcpy(ResultPtr, Source.data(), Source.size());
            ResultPtr += Source.size();
        }
    } else if (WideCharWidth == 2) {
        // One unit per source byte is always enough.
        UTF16* targetStart = reinterpret_cast<UTF16*>(ResultPtr);
        UTF16* targetEnd = targetStart + Source.size();
        result = ConvertUTF8toUTF16(&sourceStart, sourceEnd, &targetStart, targetEnd, strictConversion);
        if (result == conversionOK) {
            ResultPtr = reinterpret_cast<char*>(targetStart);
        } else {
            ErrorPtr = sourceStart;
        }
    } else {
        UTF32* targetStart = reinterpret_cast<UTF32*>(ResultPtr);
        UTF32* targetEnd = targetStart + Source.size();
        result = ConvertUTF8toUTF32(&sourceStart, sourceEnd, &targetStart, targetEnd, strictConversion);
        if (result == conversionOK) {
            ResultPtr = reinterpret_cast<char*>(targetStart);
        } else {
            ErrorPtr = sourceStart;
        }
    }
    CCAssert(result != targetExhausted, "(result != targetExhausted) && \"ConvertUTF8toUTFXX exhausted target buffer\"");
    return result == conversionOK;
}

} // namespace engine
