#ifndef CLASSES_COMMON_DATASOURCE_PLAYERDATA_H
#define CLASSES_COMMON_DATASOURCE_PLAYERDATA_H

#include "Attribute.pb.h"
#include "Pay.pb.h"
#include "Player.pb.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Payload of NOTIFY_ATTR_CHANGED: every pushed attribute, in the order applied.
struct ATTR_CHANGED {
    std::vector<Attr> attrs;
};

// Payload of NOTIFY_JOB_CHANGED: every job entry, in job-type order.
struct JOBTYPE_CHANGED {
    std::vector<JobType> jobs;
};

// Payload of NOTIFY_SILVER_CHANGED and NOTIFY_GOLDEN_CHANGED. For silver both words are the
// low 32 bits of the 64-bit amounts; observers read the real amount back from the store.
struct AMOUNT_CHANGED {
    int32_t oldAmount;
    int32_t newAmount;
};

// The signed-in player's profile. Main thread only. Setters that change what the interface
// shows publish on CNotificationCenter::getInstance() before they return; every payload lives
// on this object's stack for the duration of the notify call.
class CPlayerData {
public:
    CPlayerData();

    // The login snapshot; sends only the events of setPayInfo, when the snapshot has one.
    void copyFrom(const PlayerInfo& info);
    void setPayInfo(const PayInfo& info);
    void changeAttr(const AttrInfo& info);
    void changeJob(const std::map<int, int>& jobs);
    // Log-off: zeroes the counters, keeps strings, maps, pay information and flags. No event.
    void clear();

    int64_t getPlayerId() const { return m_playerId; }

    int getGolden() const { return m_golden; }
    void setGolden(int golden);
    void increaseGolden(int amount);
    void decreaseGolden(int amount);

    int64_t getSilver() const { return m_silver; }
    void increaseSilver(int64_t amount);
    void decreaseSilver(int64_t amount);

    int getVipLevel() const { return m_vipLevel; }
    void setVipLevel(int level);

    // The smelt value has no getter: nothing shows it.
    void increaseSmeltValue(int amount);
    void decreaseSmeltValue(int amount);

    std::string getSignature() const { return m_signature; }
    void setSignature(const std::string& signature) { m_signature = signature; }

    int getRace() const { return m_race; }
    const std::map<int, int>* getJob() const { return &m_jobs; }
    int getSex() const { return m_sex; }

    std::string getName() const { return m_name; }
    void setName(const std::string& name);

    int getLevel() const { return m_level; }
    void setLevel(int level);

    int getExperience() const { return m_experience; }
    void setExperience(int experience);
    int getUpExperience() const { return m_upExperience; }
    void setUpExperience(int experience);

    int getFight() const { return m_fight; }
    void setFight(int fight);

    int getPocketSize() const { return m_pocketSize; }
    void setPocketSize(int size) { m_pocketSize = size; }

    const std::map<int, int>* getAttr() const { return &m_attrs; }

    int getMapId() const { return m_mapId; }
    void setMapId(int mapId) { m_mapId = mapId; }
    int getLastMapId() const { return m_lastMapId; }
    void setLastMapId(int mapId) { m_lastMapId = mapId; }

    int getBossCountForFight() const { return m_bossCountForFight; }
    void setBossCountForFight(int count);
    int getBossCountForBuy() const { return m_bossCountForBuy; }
    void setBossCountForBuy(int count) { m_bossCountForBuy = count; }

    int getOnLineStep() const { return m_onlineStep; }
    void setOnLineStep(int step) { m_onlineStep = step; }

    int getPayUpAmount() const { return m_payInfo.upamount(); }
    int getPayTotalAmount() const { return m_payInfo.totalamount(); }
    bool getPayFirstPayFromProductID(int productId) const;
    int64_t getPayRemainMonthCardTime() const { return m_payInfo.remainmonthcardtime(); }
    int64_t getPayRemainExtremeCardTime() const { return m_payInfo.remainsupertime(); }

    int getFastFightTimes() const { return m_fastFightTimes; }
    void setFastFightTimes(int times) { m_fastFightTimes = times; }
    int getPlanGrow() const { return m_planGrow; }
    void setPlanGrow(int planGrow) { m_planGrow = planGrow; }

    bool IsSignContinouslyEnd() const { return m_signContinouslyEnd; }

    const std::vector<int>* getFestivalList() const { return &m_festivalIds; }
    void setFestivalList(int festivalId);
    void removeFestivalId(int festivalId);

    int getHonorValue() const { return m_honor; }
    void setHonorValue(int amount, bool add);

    bool getChargeRewardShow() const { return m_chargeRewardShow; }
    void setChargeRewardShow(bool show) { m_chargeRewardShow = show; }

private:
    void _sendGoldenChanged(int oldAmount);
    void _sendSilverChanged(int64_t oldAmount);

    int64_t m_playerId = 0;
    int32_t m_golden = 0;
    int64_t m_silver = 0;
    int32_t m_vipLevel = 0;
    int32_t m_smeltValue = 0;
    std::string m_signature;
    int32_t m_race = 0;
    std::map<int, int> m_jobs;
    int32_t m_sex = 0;
    std::string m_name;
    int32_t m_level = 0;
    int32_t m_experience = 0;
    int32_t m_fight = 0;
    int32_t m_pocketSize = 0;
    std::map<int, int> m_attrs;
    int32_t m_upExperience = 0;
    int32_t m_mapId = 0;
    int32_t m_lastMapId = 0;
    int32_t m_bossCountForFight = 0;
    int32_t m_bossCountForBuy = 0;
    int32_t m_strengthItemCount = 0;
    int32_t m_onlineStep = 0;
    PayInfo m_payInfo;
    int32_t m_fastFightTimes = 0;
    int32_t m_planGrow = 0;
    bool m_signContinouslyEnd = false;
    std::vector<int> m_festivalIds;
    int32_t m_honor = 0;
    bool m_chargeRewardShow = true;
};

#endif
