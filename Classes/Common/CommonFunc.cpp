#include "Common/CommonFunc.h"

#include "Common/ParserResFile.h"
#include "Common/ResourceControl.h"

#include <cstdarg>
#include <cstdio>

using engine::ccColor3B;

std::string FormatString(const char* format, ...)
{
    if (format == nullptr) {
        return std::string();
    }
    va_list args;
    va_start(args, format);
    va_list attempt;

    // Nearly every text fits the stack; glibc is slow to format past the end of a buffer, so
    // a longer text pays for the attempt it overran.
    char small[1024];
    va_copy(attempt, args);
    int length = std::vsnprintf(small, sizeof(small), format, attempt);
    va_end(attempt);

    std::string result;
    if (length >= 0 && static_cast<size_t>(length) < sizeof(small)) {
        result.assign(small, static_cast<size_t>(length));
    }
    // Longer: formatted again from the first argument (a used va_list cannot be reused) into
    // a string of the reported length.
    while (length >= static_cast<int>(sizeof(small))) {
        result.resize(static_cast<size_t>(length));
        va_copy(attempt, args);
        const int written = std::vsnprintf(&result[0], result.size() + 1, format, attempt);
        va_end(attempt);
        if (written < 0) {
            result.clear();
            break;
        }
        if (written <= length) {
            result.resize(static_cast<size_t>(written));
            break;
        }
        length = written;
    }
    va_end(args);
    return result;
}

std::string ColorToHtmlString(ccColor3B color)
{
    return FormatString("#%02x%02x%02x", color.r, color.g, color.b);
}

ccColor3B GetEquipmentColor(int quality)
{
    switch (quality) {
    case 1:
        return engine::ccWHITE;
    case 2:
        return engine::ccGREEN;
    case 3:
        return engine::ccBLUE;
    case 4:
        return engine::ccc3(218, 15, 211);
    case 5:
        return engine::ccORANGE;
    default:
        return engine::ccYELLOW;
    }
}

ccColor3B GetGemmentColor(int kind)
{
    switch (kind) {
    case 1:
        return engine::ccRED;
    case 2:
        return engine::ccGREEN;
    case 3:
        return engine::ccBLUE;
    default:
        return engine::ccYELLOW;
    }
}

ccColor3B GetEquipChipColor(int itemId, const ccColor3B& defaultColor)
{
    switch (itemId) {
    case 9001:
        return engine::ccWHITE;
    case 9002:
        return engine::ccMAGENTA;
    case 9003:
        return engine::ccc3(102, 255, 255);
    case 9004:
        return engine::ccORANGE;
    default:
        return defaultColor;
    }
}

VERSION_INFOR convertVersion(const std::string& text)
{
    std::vector<std::string> pieces;
    SplitString(text, ".", pieces);
    VERSION_INFOR version;
    version.major = 1;
    if (pieces.size() >= 3) {
        version.major = CParserResFile::parseInt(pieces[0]);
        version.minor = CParserResFile::parseInt(pieces[1]);
        version.patch = CParserResFile::parseInt(pieces[2]);
    }
    return version;
}

void SplitString(const std::string& text, const std::string& separator, std::vector<std::string>& output)
{
    if (separator.empty()) {
        if (!text.empty()) {
            output.push_back(text);
        }
        return;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t found = text.find(separator, pos);
        if (found == std::string::npos) {
            output.push_back(text.substr(pos));
            return;
        }
        output.push_back(text.substr(pos, found - pos));
        pos = found + separator.size();
    }
}

// One pass gives what the five replacements in turn would: no entity holds a character that
// a later replacement escapes. Replacing in place would move the rest of the text once per
// character, and chat texts relayed by the server can be long.
std::string ConvertHTMLStr(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

namespace {

// The length in bytes of the character a lead byte begins; 1 for a byte that begins none.
int leadLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed character at text (one to four bytes), or 0 when the bytes
// there are not one: stray continuation, cut sequence, bad continuation, overlong form,
// surrogate or a value above U+10FFFF.
int wellFormedLength(const unsigned char* text)
{
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The terminating zero is no continuation byte, so the check stops there.
    if (text[1] < low || text[1] > high) {
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(text[i])) {
            return 0;
        }
    }
    return length;
}

} // namespace

int GetTextCount(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    while (*p != 0) {
        const int length = leadLength(*p);
        ++count;
        // Never past the terminating zero: a cut character ends the text.
        for (int i = 1; i < length; ++i) {
            if (p[i] == 0) {
                return count;
            }
        }
        p += length;
    }
    return count;
}

int IsNameValid(const char* name, int limit)
{
    int count = 0;
    if (name != nullptr) {
        const auto* p = reinterpret_cast<const unsigned char*>(name);
        // Names go to the server and to other players: only well-formed characters of up
        // to three bytes pass, and this comes before the other tests.
        while (*p != 0) {
            const int length = wellFormedLength(p);
            if (length == 0 || length > 3) {
                return 3;
            }
            ++count;
            p += length;
        }
    }
    if (count == 0) {
        return 1;
    }
    if (count > limit) {
        return 2;
    }
    if (IsExistDirtyWords(name)) {
        return 3;
    }
    return 0;
}

bool IsExistDirtyWords(const std::string& text)
{
    // In ascending id, so a gap in the ids hides no word; an empty word would be found in
    // every text.
    for (const auto& entry : CResourceControl::getInstance()->getResDirtyWords()->getWordMap()) {
        const std::string& word = entry.second;
        if (!word.empty() && text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string FilterDirtyWords(const std::string& text)
{
    std::string copy = text;
    for (const auto& entry : CResourceControl::getInstance()->getResDirtyWords()->getWordMap()) {
        const std::string& word = entry.second;
        if (word.empty()) {
            continue;
        }
        // Every occurrence, left to right without overlap: a word typed twice is masked twice.
        for (size_t at = copy.find(word); at != std::string::npos; at = copy.find(word, at + word.size())) {
            copy.replace(at, word.size(), word.size(), '*');
        }
    }
    return copy;
}
