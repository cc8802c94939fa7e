/*
 * Loads RankNameConfig.txt into name fragments keyed by id and maps zero-based positions onto ids
 * one higher.
 */
#include "Common/ResRandName.h"

#include "Common/ResTableLoad.h"

#include <climits>

CResRandName::CResRandName() = default;
CResRandName::~CResRandName() = default;

bool CResRandName::initRes()
{
    return LoadResMap("RankNameConfig.txt", m_names, [](const CParserResFile& file, int row, std::string& name) {
        // Cells read left to right, as they stand in the line.
        const int id = file.getIntValue(row, "id");
        // The fragment is read from the "days" column.
        file.getStringValue(row, "days", name);
        return id;
    });
}

std::string CResRandName::getName(int position) const
{
    // position + 1 would overflow here, so this position answers empty before the sum is formed.
    if (position == INT_MAX) {
        return std::string();
    }
    // Position 0 looks up id 1. A gap in the ids answers empty.
    const auto it = m_names.find(position + 1);
    return it == m_names.end() ? std::string() : it->second;
}

int CResRandName::getNameCount() const
{
    return static_cast<int>(m_names.size());
}
