/*
 * Loads festival rows into a map keyed by id, turning the reward cell into pairs with the shared
 * festival parser. It hands out read-only pointers to a record, or null for an unknown id.
 */
#include "Common/ResFesticalInfoConfig.h"

#include "Common/ResTableLoad.h"

CResFesticalInfoConfig::CResFesticalInfoConfig() = default;
CResFesticalInfoConfig::~CResFesticalInfoConfig() = default;

bool CResFesticalInfoConfig::initRes()
{
    return LoadResMap("FestivalInfoConfig.txt", m_festivals, [](const CParserResFile& file, int row, FESTIVALINFO& f) {
        f.id = file.getIntValue(row, "id");
        file.getStringValue(row, "name", f.name);
        f.isPay = file.getBoolValue(row, "isPay");
        file.getStringValue(row, "startTime", f.startTime);
        file.getStringValue(row, "endTime", f.endTime);
        file.getStringValue(row, "buffPicture", f.buffPicture);
        file.getStringValue(row, "picture", f.picture);
        // The cell's text goes straight to the parser, which fills rewardInfo in place.
        parserFestivalInforFromResource(file.getStringValue(row, "rewardInfo"), f.rewardInfo);
        return f.id;
    });
}

const FESTIVALINFO* CResFesticalInfoConfig::getFestivalInforById(int id) const
{
    auto it = m_festivals.find(id);
    return it == m_festivals.end() ? nullptr : &it->second;
}
