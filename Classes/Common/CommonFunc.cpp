#include "Common/CommonFunc.h"

#include "Common/ParserResFile.h"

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
