/*
 * Converts a UTF-8 string into a caller-supplied buffer as UTF-8, UTF-16 or UTF-32 units, chosen
 * by the width in bytes. Width 1 only validates the text and then copies it. Widths 2 and 4 go
 * through one shared template that passes the whole source to the matching converter in strict
 * mode. On success the caller's output cursor moves past the units written. On failure the error
 * cursor marks where conversion stopped.
 */
#include "support/ConvertUTF/ConvertUTF.h"

#include "platform/CCPlatformMacros.h"

#include <cstring>

namespace engine {

namespace {

// The target span is sized from the source byte count, so ResultPtr must have room for
// Source.size() units of this width.
template <typename Unit>
ConversionResult convertInto(ConversionResult (*convert)(const UTF8**, const UTF8*, Unit**, Unit*, ConversionFlags),
                             const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr)
{
    const UTF8* sourceStart = reinterpret_cast<const UTF8*>(Source.data());
    // One unit per source byte is always enough.
    Unit* targetStart = reinterpret_cast<Unit*>(ResultPtr);
    Unit* targetEnd = targetStart + Source.size();
    const ConversionResult result =
        convert(&sourceStart, sourceStart + Source.size(), &targetStart, targetEnd, strictConversion);
    if (result == conversionOK) {
        ResultPtr = reinterpret_cast<char*>(targetStart);
    } else {
        ErrorPtr = sourceStart;
    }
    return result;
}

} // namespace

bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr)
{
    CCAssert(WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4,
             "WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4");
    ConversionResult result = conversionOK;
    if (WideCharWidth == 1) {
        const UTF8* pos = reinterpret_cast<const UTF8*>(Source.data());
        if (!isLegalUTF8String(&pos, pos + Source.size())) {
            result = sourceIllegal;
            // ErrorPtr receives the position the legality check left in pos, and ResultPtr is left
            // unmoved.
            ErrorPtr = pos;
        } else {
            std::memcpy(ResultPtr, Source.data(), Source.size());
            ResultPtr += Source.size();
        }
    } else if (WideCharWidth == 2) {
        result = convertInto<UTF16>(ConvertUTF8toUTF16, Source, ResultPtr, ErrorPtr);
    } else {
        result = convertInto<UTF32>(ConvertUTF8toUTF32, Source, ResultPtr, ErrorPtr);
    }
    CCAssert(result != targetExhausted,
             "(result != targetExhausted) && \"ConvertUTF8toUTFXX exhausted target buffer\"");
    // Both sourceIllegal and sourceExhausted, the latter being a sequence cut short at the end,
    // make the result false.
    return result == conversionOK;
}

} // namespace engine
