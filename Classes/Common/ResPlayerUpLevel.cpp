#include "Common/ResPlayerUpLevel.h"

#include "Common/ResTableLoad.h"

#include <climits>

CResPlayerUpLevel::CResPlayerUpLevel() = default;
CResPlayerUpLevel::~CResPlayerUpLevel() = default;

bool CResPlayerUpLevel::initRes()
{
    return LoadResMap("PlayerUpLevelConfig.txt", m_levels, [](const CParserResFile& file, int row, int& exp) {
        // Cells read left to right, as they stand in the line.
        const int id = file.getIntValue(row, "id");
        exp = file.getIntValue(row, "exp");
        return id;
    });
}

int CResPlayerUpLevel::getMaxLevel() const
{
    // A table of INT_MAX rows cannot be read into memory; the clamp only keeps the sum defined.
    const size_t rows = m_levels.size();
    return rows >= static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(rows) + 1;
}
