#include "Common/ResSuitAttr.h"

#include "Common/ResTableLoad.h"

CResSuitAttr::CResSuitAttr() = default;
CResSuitAttr::~CResSuitAttr() = default;

bool CResSuitAttr::initRes()
{
    m_suits.clear();
    return LoadResTable("SuitAttrConfig.txt", [this](const CParserResFile& file, int row) {
        SUITATTRINFO s;
        s.id = file.getIntValue(row, "id");
        s.equipmentName = file.getStringValue(row, "equipmentName");
        s.suitId = file.getIntValue(row, "suitId");
        s.suitEffectId = file.getStringValue(row, "suitEffectId");
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect2"), s.equipmentEffect2);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect4"), s.equipmentEffect4);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect6"), s.equipmentEffect6);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect8"), s.equipmentEffect8);
        parserFestivalInforFromResource(file.getStringValue(row, "equipmentEffect10"), s.equipmentEffect10);
        StoreRow(m_suits, s.id, std::move(s));
    });
}

const SUITATTRINFO* CResSuitAttr::getSuitAttrInforById(int id) const
{
    auto it = m_suits.find(id);
    return it == m_suits.end() ? nullptr : &it->second;
}
