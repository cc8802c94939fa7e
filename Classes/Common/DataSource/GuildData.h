#ifndef CLASSES_COMMON_DATASOURCE_GUILDDATA_H
#define CLASSES_COMMON_DATASOURCE_GUILDDATA_H

#include "Alliance.pb.h"

// The player's own guild, the last recommended-guild list and the city the guild applied for.
// Main thread only; contribution changes publish NOTIFY_CONTRIBUTION_CHANGED (null payload).
class CGuildData {
public:
    CGuildData();

    // The recommendation popup parses each guild-list reply straight into it.
    AllianceListRet* getRecommendAllianceList() { return &m_recommended; }

    void setOwnAllianceInfor(const AllianceInfo& info) { m_own.CopyFrom(info); }
    bool hasOwnAllianceInfor() const { return m_own.has_allianceid(); }
    // Pages read and edit it in place.
    AllianceInfo* getOwnAllianceInfor() { return &m_own; }

    // Only with an own guild and an amount above 0; the sum stops at the int range.
    void increaseContributionForOwnAlliance(int amount);
    void decreaseContributionForOwnAlliance(int amount);

    void setApplyForCityId(int cityId) { m_applyCityId = cityId; }
    int getApplyForCityId() const { return m_applyCityId; }
    void clearApplyForCityId() { m_applyCityId = -1; }

    void clear();

private:
    AllianceListRet m_recommended;
    AllianceInfo m_own;
    int m_applyCityId = -1;
};

#endif
