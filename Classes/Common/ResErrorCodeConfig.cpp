#include "Common/ResErrorCodeConfig.h"

#include "Common/ResTableLoad.h"

CResErrorCodeConfig::CResErrorCodeConfig() = default;
CResErrorCodeConfig::~CResErrorCodeConfig() = default;

bool CResErrorCodeConfig::initRes()
{
    m_texts.clear();
    return LoadResTable("ErrorCodeConfig.txt", [this](const CParserResFile& file, int row) {
        // Cells read left to right, as they stand in the line.
        const int code = file.getIntValue(row, "errorcode");
        StoreRow(m_texts, code, file.getStringValue(row, "description"));
    });
}

std::string CResErrorCodeConfig::convertToString(int code) const
{
    const auto it = m_texts.find(code);
    return it == m_texts.end() ? std::string() : it->second;
}
