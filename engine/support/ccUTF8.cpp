/*
 * Helpers over zero-terminated and vector-held UTF-16 units: length, white-space tests and
 * trimming, and conversion from UTF-8 into a new zero-terminated buffer through ConvertUTF8toWide.
 */
#include "support/ccUTF8.h"

#include "support/ConvertUTF/ConvertUTF.h"

#include <cstring>
#include <string>

namespace engine {

// str must be non-null and end in a zero unit; the count excludes that unit.
int cc_wcslen(const unsigned short* str)
{
    int i = 0;
    while (*str++) {
        ++i;
    }
    return i;
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

void cc_utf8_trim_ws(std::vector<unsigned short>* str)
{
    size_t end = str->size();
    // Scans back from the end. For example, "ab" followed by two spaces stops at end 2, and an
    // all-space vector becomes empty.
    while (end > 0 && isspace_unicode((*str)[end - 1])) {
        --end;
    }
    str->erase(str->begin() + static_cast<std::ptrdiff_t>(end), str->end());
}

int cc_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c)
{
    // The index is signed so the loop ends at -1 for an empty vector.
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
        if (str[static_cast<size_t>(i)] != c) {
            return i;
        }
    }
    return -1;
}

std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str)
{
    const int len = cc_wcslen(str);
    return std::vector<unsigned short>(str, str + len);
}

unsigned short* cc_utf8_to_utf16(const char* str_old, int* outUTF16CharacterNum)
{
    if (str_old == nullptr) {
        return nullptr;
    }
    const std::string source(str_old);
    // One unit per byte plus a terminator, value-initialised, so the unit after the last converted
    // one is already zero.
    unsigned short* ret = new unsigned short[source.size() + 1]();
    if (!source.empty()) {
        char* cursor = reinterpret_cast<char*>(ret);
        const UTF8* errorPos = nullptr;
        if (!ConvertUTF8toWide(2, source, cursor, errorPos)) {
            delete[] ret;
            return nullptr;
        }
    }
    if (outUTF16CharacterNum != nullptr) {
        *outUTF16CharacterNum = cc_wcslen(ret);
    }
    return ret;
}

} // namespace engine
