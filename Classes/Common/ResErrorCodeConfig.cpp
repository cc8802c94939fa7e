/*
 * Loads server error texts into a map keyed by code and returns a code's text by value, or an
 * empty string when the code has no row.
 */
#include "Common/ResErrorCodeConfig.h"

#include "Common/ResTableLoad.h"

CResErrorCodeConfig::CResErrorCodeConfig() = default;
CResErrorCodeConfig::~CResErrorCodeConfig() = default;

bool CResErrorCodeConfig::initRes()
{
    return LoadResMap("ErrorCodeConfig.txt", m_texts, [](const CParserResFile& file, int row, std::string& text) {
        // Cells read left to right, as they stand in the line.
        const int code = file.getIntValue(row, "errorcode");
        file.getStringValue(row, "description", text);
        // The returned code is what the text is filed under.
        return code;
    });
}

std::string CResErrorCodeConfig::convertToString(int code) const
{
    const auto it = m_texts.find(code);
    return it == m_texts.end() ? std::string() : it->second;
}
