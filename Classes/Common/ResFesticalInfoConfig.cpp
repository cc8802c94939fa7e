#include "Common/ResFesticalInfoConfig.h"

#include "Common/ResTableLoad.h"

CResFesticalInfoConfig::CResFesticalInfoConfig() = default;
CResFesticalInfoConfig::~CResFesticalInfoConfig() = default;

bool CResFesticalInfoConfig::initRes()
{
    m_festivals.clear();
    return LoadResTable("FestivalInfoConfig.txt", [this](const CParserResFile& file, int row) {
        FESTIVALINFO f;
        f.id = file.getIntValue(row, "id");
        f.name = file.getStringValue(row, "name");
        f.isPay = file.getBoolValue(row, "isPay");
        f.startTime = file.getStringValue(row, "startTime");
        f.endTime = file.getStringValue(row, "endTime");
        f.buffPicture = file.getStringValue(row, "buffPicture");
        f.picture = file.getStringValue(row, "picture");
        parserFestivalInforFromResource(file.getStringValue(row, "rewardInfo"), f.rewardInfo);
        StoreRow(m_festivals, f.id, std::move(f));
    });
}

const FESTIVALINFO* CResFesticalInfoConfig::getFestivalInforById(int id) const
{
    auto it = m_festivals.find(id);
    return it == m_festivals.end() ? nullptr : &it->second;
}
