#ifndef CLASSES_COMMON_DATASOURCE_BUBBLECENTER_H
#define CLASSES_COMMON_DATASOURCE_BUBBLECENTER_H

#include "Common/NotificaitonCenter.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// Indexes of the activity badges; event 33 carries one in the pointer value itself.
enum ACTIVITY_BUBBLE_TYPE {
    ACTIVITY_BUBBLE_OPEN_SERVER = 0,
    ACTIVITY_BUBBLE_PAY = 1,
    ACTIVITY_BUBBLE_ROUND_WHEEL = 2,
    ACTIVITY_BUBBLE_PLAN = 3,
    ACTIVITY_BUBBLE_VIP_GROW = 4,
    ACTIVITY_BUBBLE_VIP = 5,
    ACTIVITY_BUBBLE_FESTIVAL = 6,
    ACTIVITY_BUBBLE_MONTH_CARD = 7,
};

// One better-equipment candidate; an id of 0 means none.
struct _bestEquipInfo {
    int64_t id = 0;
    int32_t score = 0;
    int32_t part = 0;
};

// The red-dot badge state. The hero's better-equipment candidates are decided here from
// event 10 of the equipment store (CDataCenter), with the base items already shown as new
// kept per account and server in the table equip_bubble of "user.db"; every other flag is
// switched by its callers. Main thread only. The database is opened and closed around each
// operation, so no handle is held between calls (others share SQLiteManager's one handle).
class CBubbleCenter : public CNotificationDelegate {
public:
    // Created on first use, which also makes sure the table exists.
    static CBubbleCenter* getInstance();
    // Log-off: deletes the instance; the next getInstance starts with every badge off.
    static void purgeSharedBubbleCenter();

    ~CBubbleCenter() override;

    // Events 10, 6 and 30, in that order.
    void startListener();
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    bool isHasLeadBestEquip() const { return !m_leadBest.empty(); }
    bool isHasPartOfLeadBestEquip(int part) const { return m_leadBest.count(part) != 0; }
    // No event: the equipment page calls it when that slot is opened.
    void removePartOfLeadBestEquip(int part) { m_leadBest.erase(part); }
    // Nothing fills the mercenary candidates, so both answer false today.
    bool isHasMercenaryBestEquip() const;
    bool isHasMercenaryBestEquip(int mercenary, int part) const;

    // Seen keys: each opens "user.db", runs one statement and closes it again. Without a
    // database every key is unseen and nothing is stored.
    void checkIsExistTable();
    bool isDBExistEquip(std::string key);
    void insertDBEquip(std::string key);
    void deleteDBEquip();

    // The add operations never switch a badge on; the lists only let pages switch it off
    // when the last pending item is gone.
    void addMailID(int64_t id);
    // Event 22 whenever the list is empty afterwards, after the badge is off.
    void removeMailID(int64_t id);
    void clearMailID();
    void addGiftID(int id);
    // Event 23 whenever the list is empty afterwards, after the badge is off.
    void removeGiftID(int id);
    void clearGiftID();
    // The finished gift tasks not yet claimed, in the order they were added.
    const std::vector<int>& getGiftIDs() const { return m_giftIds; }
    void addFriendID(int64_t id);
    // Event 34 always, after the badge is off.
    void clearFriendID();

    // Store only; the callers send the events these badges need.
    void setMailBubbleVisible(bool visible) { m_mail = visible; }
    bool isMailBubbleVisible() const { return m_mail; }
    void setGiftBubbleVisible(bool visible) { m_gift = visible; }
    bool isGiftBubbleVisible() const { return m_gift; }
    void setFriendBubbleVisible(bool visible) { m_friend = visible; }
    bool isFriendBubbleVisible() const { return m_friend; }
    void setTeamFightBubbleVisible(bool visible) { m_teamFight = visible; }
    bool isTeamFightBubbleVisible() const { return m_teamFight; }
    void setShopBubbleVisible(bool visible) { m_shop = visible; }
    void setFairBubbleVisible(bool visible) { m_fair = visible; }
    void setSignBubbleVisible(bool visible) { m_sign = visible; }
    bool isSignBubbleVisible() const { return m_sign; }
    void setRefineBubbleVisible(bool visible) { m_refine = visible; }
    bool isRefineBubbleVisible() const { return m_refine; }
    void setChatBubbleVisible(bool visible) { m_chat = visible; }
    bool isChatBubbleVisible() const { return m_chat; }

    // Event 30 on every call, also when the value does not change.
    void setSociatyBubbleVisible(bool visible);
    bool isSociatyBubbleVisible() const { return m_sociaty; }

    // Event 33 with the badge's index on every call, also when the value does not change.
    void setOpenServerVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_OPEN_SERVER, visible); }
    bool isOpenServerVisible() const { return m_activity[ACTIVITY_BUBBLE_OPEN_SERVER]; }
    void setPayVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_PAY, visible); }
    bool isPayVisible() const { return m_activity[ACTIVITY_BUBBLE_PAY]; }
    void setRoundWheelVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_ROUND_WHEEL, visible); }
    bool isRoundWheelVisible() const { return m_activity[ACTIVITY_BUBBLE_ROUND_WHEEL]; }
    void setPlanVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_PLAN, visible); }
    bool isPlanVisible() const { return m_activity[ACTIVITY_BUBBLE_PLAN]; }
    void setVIPGrowVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_VIP_GROW, visible); }
    bool isVIPGrowVisible() const { return m_activity[ACTIVITY_BUBBLE_VIP_GROW]; }
    void setVIPVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_VIP, visible); }
    bool isVIPVisible() const { return m_activity[ACTIVITY_BUBBLE_VIP]; }
    void setFestival(bool visible) { _setActivity(ACTIVITY_BUBBLE_FESTIVAL, visible); }
    bool isFestival() const { return m_activity[ACTIVITY_BUBBLE_FESTIVAL]; }
    void setMonthCardVisible(bool visible) { _setActivity(ACTIVITY_BUBBLE_MONTH_CARD, visible); }
    bool isMonthCardVisible() const { return m_activity[ACTIVITY_BUBBLE_MONTH_CARD]; }
    // Nothing sets the super-card badge.
    bool isSuperCardVisible() const { return m_superCard; }

private:
    // Tests read the candidates through it.
    friend struct BubbleCenterTestAccess;

    CBubbleCenter();
    CBubbleCenter(const CBubbleCenter&) = delete;
    CBubbleCenter& operator=(const CBubbleCenter&) = delete;

    // The owned ids of the list whose base item this account sees for the first time on
    // this server, in list order; their keys are stored as they are found.
    std::list<int64_t> _searchNewEquip(const std::list<int64_t>& ids);
    _bestEquipInfo _getInfoForEquip(int64_t id) const;
    void _addLeadBestEquip(const std::list<int64_t>& ids);
    void _removeLeadBestEquip(const std::list<int64_t>& ids);
    void _setActivity(ACTIVITY_BUBBLE_TYPE index, bool visible);

    static CBubbleCenter* s_pBubbleCenter;

    std::map<int, _bestEquipInfo> m_leadBest;
    std::map<int64_t, std::map<int, _bestEquipInfo>> m_mercenaryBest;
    bool m_mail = false;
    std::vector<int64_t> m_mailIds;
    bool m_friend = false;
    std::vector<int64_t> m_friendIds;
    bool m_teamFight = false;
    bool m_gift = false;
    std::vector<int> m_giftIds;
    bool m_shop = false;
    bool m_fair = false;
    bool m_sociaty = false;
    bool m_sign = false;
    bool m_refine = false;
    bool m_chat = false;
    bool m_activity[8] = {};
    bool m_superCard = false;
};

#endif
