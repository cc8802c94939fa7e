/*
 * Loads gem rows into a map keyed by id and returns a pointer to one gem's level, attribute and
 * cost record, or null when no row has that id.
 */
#include "Common/ResGemstone.h"

#include "Common/ResTableLoad.h"

CResGemstone::CResGemstone() = default;
CResGemstone::~CResGemstone() = default;

bool CResGemstone::initRes()
{
    return LoadResMap("GemstoneConfig.txt", m_gems, [](const CParserResFile& file, int row, GEMSTONE& g) {
        g.id = file.getIntValue(row, "id");
        g.level = file.getIntValue(row, "level");
        g.property = file.getIntValue(row, "property");
        g.value = file.getIntValue(row, "value");
        g.goldExpend = file.getIntValue(row, "goldExpend");
        g.gemstoneExpend = file.getIntValue(row, "gemstoneExpend");
        g.luckyValue = file.getIntValue(row, "luckyValue");
        // The row's id cell becomes its key.
        return g.id;
    });
}

const GEMSTONE* CResGemstone::getGemStoneInfo(int id) const
{
    auto it = m_gems.find(id);
    return it == m_gems.end() ? nullptr : &it->second;
}
