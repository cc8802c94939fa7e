#ifndef ENGINE_SUPPORT_CONVERTUTF_CONVERTUTF_H
#define ENGINE_SUPPORT_CONVERTUTF_CONVERTUTF_H

#include <string>

namespace engine {

typedef unsigned int UTF32;
typedef unsigned short UTF16;
typedef unsigned char UTF8;

enum ConversionResult {
    conversionOK = 0,    // conversion successful
    sourceExhausted = 1, // a sequence runs past the end of the input
    targetExhausted = 2, // no room in the target for the conversion
    sourceIllegal = 3    // an ill-formed sequence in the input
};

enum ConversionFlags {
    strictConversion = 0, // surrogates and values above U+10FFFF are errors
    lenientConversion = 1 // they become U+FFFD
};

// Whether `length` bytes (1 to 4) form one well-formed UTF-8 sequence.
bool isLegalUTF8(const UTF8* source, int length);
// Walks sequence by sequence; on false *source is at the start of the offending sequence.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

// On return both cursors point just past what was consumed and written, or at the
// offending sequence on an error.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags);

// Width 1 validates and copies, 2 converts to UTF-16, 4 to UTF-32 (strict). ResultPtr must
// have room for Source.size() units of that width; it is advanced past what was written.
// On failure ErrorPtr points at the offending place in Source.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr);

} // namespace engine

#endif
