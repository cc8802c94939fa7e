/*
 * Groups reward-step rows under their festival id (the itemid cell) in a std::map of vectors, so
 * each festival's steps stay in the order the loader delivers the rows. Every lookup goes through
 * steps(), which gives null for a festival with no rows. The pointers handed out refer into these
 * vectors.
 */
#include "Common/ResFestivalRewardConfig.h"

#include "Common/ResTableLoad.h"

CResFestivalRewardConfig::CResFestivalRewardConfig() = default;
CResFestivalRewardConfig::~CResFestivalRewardConfig() = default;

bool CResFestivalRewardConfig::initRes()
{
    // Cleared first so a second load starts empty instead of appending every step again; this also
    // destroys the steps that earlier pointers referred to.
    m_festivals.clear();
    return LoadResTable("FestivalRewardConfig.txt", [this](const CParserResFile& file, int row) {
        FESTIVALREWARD f;
        f.id = file.getIntValue(row, "id");
        f.itemid = file.getIntValue(row, "itemid");
        f.limit = file.getIntValue(row, "limit");
        parserRewardInforFromResource(file.getStringValue(row, "rewardInfo"), f.rewardInfo);
        m_festivals[f.itemid].push_back(std::move(f));
    });
}

const std::vector<FESTIVALREWARD>* CResFestivalRewardConfig::steps(int festivalId) const
{
    auto it = m_festivals.find(festivalId);
    return it == m_festivals.end() ? nullptr : &it->second;
}

int CResFestivalRewardConfig::getFestivalRewardByIdCount(int festivalId) const
{
    const std::vector<FESTIVALREWARD>* list = steps(festivalId);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

const FESTIVALREWARD* CResFestivalRewardConfig::getFestivalInforByIndex(int festivalId, int index) const
{
    const std::vector<FESTIVALREWARD>* list = steps(festivalId);
    // index < 0 is tested before the cast, and a list of 3 steps turns away index 3.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return nullptr;
    }
    return &(*list)[static_cast<size_t>(index)];
}

const FESTIVALREWARD* CResFestivalRewardConfig::getFestivalInforById(int festivalId, int id) const
{
    const std::vector<FESTIVALREWARD>* list = steps(festivalId);
    if (list == nullptr) {
        return nullptr;
    }
    // A linear scan; with a repeated id the earliest step wins.
    for (const FESTIVALREWARD& f : *list) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}
