/*
 * Loads the alliance table into m_alliances keyed by id. The id cell is read as a clamped int
 * before widening, so every key stays within the int range.
 */
#include "Common/ResAlliance.h"

#include "Common/ResTableLoad.h"

CResAlliance::CResAlliance() = default;
CResAlliance::~CResAlliance() = default;

bool CResAlliance::initRes()
{
    return LoadResMap("AllianceConfig.txt", m_alliances, [](const CParserResFile& file, int row, ALLIANCE_INFOR& a) {
        a.id = static_cast<int64_t>(file.getIntValue(row, "id"));
        a.signSivler = file.getIntValue(row, "signSivler");
        a.signConversion = file.getIntValue(row, "signConversion");
        return a.id;
    });
}
