/*
 * Loads SuitAttrConfig.txt into suit records keyed by id. Each record holds its name fields and
 * five bonus lists, one per effect column for 2, 4, 6, 8 and 10 pieces.
 */
#include "Common/ResSuitAttr.h"

#include "Common/ResTableLoad.h"

CResSuitAttr::CResSuitAttr() = default;
CResSuitAttr::~CResSuitAttr() = default;

bool CResSuitAttr::initRes()
{
    return LoadResMap("SuitAttrConfig.txt", m_suits, [](const CParserResFile& file, int row, SUITATTRINFO& s) {
        s.id = file.getIntValue(row, "id");
        file.getStringValue(row, "equipmentName", s.equipmentName);
        s.suitId = file.getIntValue(row, "suitId");
        file.getStringValue(row, "suitEffectId", s.suitEffectId);
        // Each effect cell is parsed by parserFestivalInforFromResource into its own
        // REWARD_INFOR_D list.
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect2"), s.equipmentEffect2);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect4"), s.equipmentEffect4);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect6"), s.equipmentEffect6);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect8"), s.equipmentEffect8);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect10"), s.equipmentEffect10);
        // id is the key, so a repeated id keeps the later row.
        return s.id;
    });
}

const SUITATTRINFO* CResSuitAttr::getSuitAttrInforById(int id) const
{
    auto it = m_suits.find(id);
    // Null when no suit has this id.
    return it == m_suits.end() ? nullptr : &it->second;
}
