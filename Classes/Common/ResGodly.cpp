/*
 * Loads artifact attribute rows into a map keyed by row id; every query is a linear walk over all
 * rows. getGodlyAttrId walks forward and stops at the first match. The value and upExp getters
 * share lastByAttribute, which walks backward and stops at the last match.
 */
#include "Common/ResGodly.h"

#include "Common/ResTableLoad.h"

CResGodly::CResGodly() = default;
CResGodly::~CResGodly() = default;

bool CResGodly::initRes()
{
    return LoadResMap("GodlyConfig.txt", m_godly, [](const CParserResFile& file, int row, GODLY_INFO& g) {
        g.id = file.getIntValue(row, "id");
        g.godlyid = file.getIntValue(row, "godlyid");
        g.level = file.getIntValue(row, "level");
        g.exp = file.getIntValue(row, "exp");
        g.upExp = file.getIntValue(row, "upExp");
        g.attributeId = file.getIntValue(row, "attributeId");
        g.attributeValue = file.getIntValue(row, "attributeValue");
        return g.id;
    });
}

int CResGodly::getGodlyAttrId(int godlyid, int level) const
{
    for (const auto& [id, g] : m_godly) {
        if (g.godlyid == godlyid && g.level == level) {
            return g.attributeId;
        }
    }
    return 0;
}

const GODLY_INFO* CResGodly::lastByAttribute(int attributeId, int level) const
{
    // Walking from rbegin finds the highest matching id: rows 10 and 12, both with attribute 3 at
    // level 2, give row 12.
    for (auto it = m_godly.rbegin(); it != m_godly.rend(); ++it) {
        if (it->second.attributeId == attributeId && it->second.level == level) {
            return &it->second;
        }
    }
    return nullptr;
}

int CResGodly::getGodlyInfoByGodlyid(int attributeId, int level) const
{
    const GODLY_INFO* g = lastByAttribute(attributeId, level);
    return g == nullptr ? 0 : g->attributeValue;
}

int CResGodly::getGodlyInfoExp(int attributeId, int level) const
{
    const GODLY_INFO* g = lastByAttribute(attributeId, level);
    return g == nullptr ? 0 : g->upExp;
}
