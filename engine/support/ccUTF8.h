#ifndef ENGINE_SUPPORT_CCUTF8_H
#define ENGINE_SUPPORT_CCUTF8_H

#include <vector>

namespace engine {

int cc_wcslen(const unsigned short* str);

// Removes trailing white space only.
void cc_utf8_trim_ws(std::vector<unsigned short>* str);

// Unicode white space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool isspace_unicode(unsigned short ch);

// Index of the last unit that differs from c, or -1.
int cc_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str);

// A new zero-terminated UTF-16 string (free with delete[]), or null for a null input or
// text that is not well-formed UTF-8. outUTF16CharacterNum, when given, receives the number
// of units before the terminator.
unsigned short* cc_utf8_to_utf16(const char* str_old, int* outUTF16CharacterNum = nullptr);

} // namespace engine

#endif
