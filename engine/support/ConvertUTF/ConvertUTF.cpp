/*
 * Decodes UTF-8 one sequence at a time and writes the code points as UTF-16 or UTF-32 through one
 * template; the two outputs differ only in the unit-count and emit overloads. readSequence checks
 * that the bytes are present and well formed. The template then screens surrogates and values
 * above U+10FFFF, replacing or refusing them according to the flags, and stops before writing a
 * point that would not fit. Each stop leaves the source cursor at the start of the sequence that
 * caused it.
 */
#include "support/ConvertUTF/ConvertUTF.h"

#include <cstddef>

namespace engine {

namespace {

constexpr UTF32 UNI_REPLACEMENT_CHAR = 0x0000FFFD;
constexpr UTF32 UNI_MAX_BMP = 0x0000FFFF;
constexpr UTF32 UNI_MAX_LEGAL_UTF32 = 0x0010FFFF;
constexpr UTF32 UNI_SUR_HIGH_START = 0xD800;
constexpr UTF32 UNI_SUR_LOW_START = 0xDC00;
constexpr UTF32 UNI_SUR_LOW_END = 0xDFFF;
constexpr UTF32 halfBase = 0x0010000;
constexpr int halfShift = 10;
constexpr UTF32 halfMask = 0x3FF;

// Trailing bytes a first byte announces.
int trailingBytesForUTF8(UTF8 c)
{
    // Continuation bytes count as one-byte sequences, which isLegalUTF8 then refuses.
    if (c < 0xC0) {
        return 0;
    }
    if (c < 0xE0) {
        return 1;
    }
    if (c < 0xF0) {
        return 2;
    }
    if (c < 0xF8) {
        return 3;
    }
    if (c < 0xFC) {
        return 4;
    }
    return 5;
}

// Undoes the marker bits of the first byte and of the trailing bytes in one subtraction.
constexpr UTF32 offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                      0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Decodes one sequence at *source into *ch; on success *source moves past it.
ConversionResult readSequence(const UTF8** source, const UTF8* sourceEnd, UTF32* ch)
{
    const UTF8* p = *source;
    const int extraBytes = trailingBytesForUTF8(*p);
    // The sequence needs extraBytes + 1 bytes. With three bytes left and a first byte announcing
    // three trailing bytes, 4 > 3 gives sourceExhausted; *source is not moved on any failure.
    if (extraBytes >= sourceEnd - p) {
        return sourceExhausted;
    }
    if (!isLegalUTF8(p, extraBytes + 1)) {
        return sourceIllegal;
    }
    // isLegalUTF8 refuses lengths above 4, so at most four bytes are read here.
    UTF32 c = 0;
    for (int i = 0; i <= extraBytes; ++i) {
        if (i > 0) {
            c <<= 6;
        }
        c += *p++;
    }
    *ch = c - offsetsFromUTF8[extraBytes];
    *source = p;
    return conversionOK;
}

// Units one code point takes: UTF-16 needs a surrogate pair above the basic plane.
std::ptrdiff_t unitsFor(UTF32 ch, const UTF16*)
{
    return ch > UNI_MAX_BMP ? 2 : 1;
}

std::ptrdiff_t unitsFor(UTF32, const UTF32*)
{
    return 1;
}

void emit(UTF32 ch, UTF16*& target)
{
    if (ch <= UNI_MAX_BMP) {
        *target++ = static_cast<UTF16>(ch);
        return;
    }
    // Above the basic plane the point is split into a pair: U+1F600 minus 0x10000 is 0xF600,
    // giving high unit 0xD83D from its top ten bits and low unit 0xDE00 from its bottom ten.
    ch -= halfBase;
    *target++ = static_cast<UTF16>((ch >> halfShift) + UNI_SUR_HIGH_START);
    *target++ = static_cast<UTF16>((ch & halfMask) + UNI_SUR_LOW_START);
}

void emit(UTF32 ch, UTF32*& target)
{
    *target++ = ch;
}

template <typename Unit>
ConversionResult convertFromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd, Unit** targetStart, Unit* targetEnd,
                                 ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    Unit* target = *targetStart;
    while (source < sourceEnd) {
        const UTF8* sequenceStart = source;
        UTF32 ch = 0;
        result = readSequence(&source, sourceEnd, &ch);
        if (result != conversionOK) {
            break;
        }
        if ((ch >= UNI_SUR_HIGH_START && ch <= UNI_SUR_LOW_END) || ch > UNI_MAX_LEGAL_UTF32) {
            if (flags == strictConversion) {
                // Strict mode rewinds to the sequence's start so the caller sees where conversion
                // stopped.
                source = sequenceStart;
                result = sourceIllegal;
                break;
            }
            ch = UNI_REPLACEMENT_CHAR;
        }
        // Room is checked before emitting, so a surrogate pair is never half written; the rewind
        // lets the same point be retried with a larger buffer.
        if (targetEnd - target < unitsFor(ch, target)) {
            source = sequenceStart;
            result = targetExhausted;
            break;
        }
        emit(ch, target);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

} // namespace

bool isLegalUTF8(const UTF8* source, int length)
{
    if (length < 1 || length > 4) {
        return false;
    }
    UTF8 a;
    const UTF8* srcptr = source + length;
    // Trailing bytes are checked from the last one backwards, so after case 2 `a` holds the second
    // byte. That byte is then narrowed for the first bytes that would otherwise allow overlong
    // forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4).
    switch (length) {
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF) {
            return false;
        }
        [[fallthrough]];
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF) {
            return false;
        }
        [[fallthrough]];
    case 2:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF) {
            return false;
        }
        switch (*source) {
        case 0xE0:
            if (a < 0xA0) {
                return false;
            }
            break;
        case 0xED:
            if (a > 0x9F) {
                return false;
            }
            break;
        case 0xF0:
            if (a < 0x90) {
                return false;
            }
            break;
        case 0xF4:
            if (a > 0x8F) {
                return false;
            }
            break;
        default:
            break;
        }
        [[fallthrough]];
    case 1:
        // A lone continuation byte, or one of the overlong lead bytes C0 and C1, is refused.
        if (*source >= 0x80 && *source < 0xC2) {
            return false;
        }
        break;
    default:
        return false;
    }
    // First bytes F5 and above would start values past U+10FFFF.
    return *source < 0xF5;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd)
{
    while (*source != sourceEnd) {
        const int length = trailingBytesForUTF8(**source) + 1;
        // The length is checked against the end before isLegalUTF8 reads the bytes.
        if (length > sourceEnd - *source || !isLegalUTF8(*source, length)) {
            return false;
        }
        *source += length;
    }
    return true;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

} // namespace engine
