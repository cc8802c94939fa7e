#ifndef CLASSES_COMMON_NOTIFICAITONCENTER_H
#define CLASSES_COMMON_NOTIFICAITONCENTER_H

#include <cstddef>
#include <list>
#include <map>

// Event numbers of the process-wide event bus. The payload of each number is described where
// it is sent; a pointer payload is valid during the notify call only.
enum NOTIFY_TYPE {
    NOTIFY_ENTER_BACKGROUND = 0,
    NOTIFY_ENTER_FOREGROUND = 1,
    NOTIFY_ENTER_GAME = 2,
    NOTIFY_KICKED_OUT = 3,
    NOTIFY_SILVER_CHANGED = 4,
    NOTIFY_GOLDEN_CHANGED = 5,
    NOTIFY_LEVEL_CHANGED = 6,
    NOTIFY_VIP_LEVEL_CHANGED = 7,
    NOTIFY_EXPERIENCE_CHANGED = 8,
    NOTIFY_FIGHT_CHANGED = 9,
    NOTIFY_EQUIP_CHANGED = 10,
    NOTIFY_ATTR_CHANGED = 11,
    NOTIFY_PET_ATTR_CHANGED = 12,
    NOTIFY_JOB_CHANGED = 13,
    NOTIFY_NAME_CHANGED = 14,
    NOTIFY_SMELT_VALUE_CHANGED = 15,
    NOTIFY_PROPS_CHANGED = 16,
    NOTIFY_BOSS_COUNT_CHANGED = 17,
    NOTIFY_UNUSED_18 = 18,
    NOTIFY_CONTRIBUTION_CHANGED = 19,
    NOTIFY_BEST_EQUIP_BUBBLE = 20,
    NOTIFY_COMMON_DATA = 21,
    NOTIFY_MAIL_BUBBLE = 22,
    NOTIFY_GIFT_BUBBLE = 23,
    NOTIFY_ROLE_LEVEL_CHANGED = 24,
    NOTIFY_BATTLE_AWARD = 25,
    NOTIFY_MONTH_CARD = 26,
    NOTIFY_PAY_INFO_CHANGED = 27,
    NOTIFY_SIGN_BUBBLE = 28,
    NOTIFY_UNUSED_29 = 29,
    NOTIFY_SOCIATY_BUBBLE = 30,
    NOTIFY_FRIEND_COP = 31,
    NOTIFY_PRIVATE_CHAT_OPENED = 32,
    // The battle page took a private-chat request: the same event under the name pages use.
    NOTIFY_BATTLE_PAGE_READY = NOTIFY_PRIVATE_CHAT_OPENED,
    NOTIFY_ACTIVITY_BUBBLE = 33,
    NOTIFY_FRIEND_BUBBLE = 34,
    NOTIFY_BAG_BUBBLE = 35,
    NOTIFY_HONOR_CHANGED = 36,
    NOTIFY_FULL_SERVICE_ANNOUCEMENT = 37,
    NOTIFY_SUPER_CARD = 38,
    NOTIFY_PAGE_CLOSED = 39,
    NOTIFY_CHAT_MESSAGE = 40,
    NOTIFY_FIGHT_GUIDE_6 = 41,
    NOTIFY_FIGHT_GUIDE_8 = 42,
    NOTIFY_FIGHT_GUIDE_10 = 43,
    NOTIFY_REFINE_GUIDE_1006 = 44,
    NOTIFY_REFINE_GUIDE_1008 = 45,
    NOTIFY_REFINE_GUIDE_1010 = 46,
    NOTIFY_REFINE_GUIDE_1011 = 47,
};

// Observers register the address of this base; the destructor does not unregister, so every
// observer removes its own registrations before it goes.
class CNotificationDelegate {
public:
    CNotificationDelegate() = default;
    virtual ~CNotificationDelegate() = default;
    virtual void notifyEvent(NOTIFY_TYPE type, void* data) = 0;
};

// One registration. A record flagged as removed is never called again and counts as absent.
struct NOTIFY_DELEGATE {
    bool removed;
    NOTIFY_TYPE type;
    CNotificationDelegate* observer; // not owned
};

// Synchronous publish/subscribe of numbered events, main thread only. Handlers may register,
// unregister and notify; while any dispatch runs, removals only flag records and registrations
// wait until the outermost dispatch ends, so no walk ever loses the record it stands on.
class CNotificationCenter {
public:
    // The process-wide bus, created on first use and never destroyed.
    static CNotificationCenter* getInstance();

    CNotificationCenter() = default;
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;

    void registerNotification(NOTIFY_TYPE type, CNotificationDelegate* observer);
    void unregisterNotification(NOTIFY_TYPE type, CNotificationDelegate* observer);
    // Calls every observer of the number in registration order before it returns. The bus
    // owns neither observers nor the payload.
    void notify(NOTIFY_TYPE type, void* data);

    // For tests and probes: whether the number has a list, its records (flagged ones
    // included) and the registrations waiting for the current dispatch to end.
    bool hasList(NOTIFY_TYPE type) const { return m_delegates.count(type) != 0; }
    std::size_t recordCount(NOTIFY_TYPE type) const;
    std::size_t pendingCount() const { return m_pending.size(); }
    bool isDispatching() const { return m_dispatchDepth > 0; }
    // Registrations that will be called: unflagged records and those waiting to be added.
    std::size_t liveRegistrationCount() const;

private:
    // The records of one number and how many walks over them are running (nested dispatches
    // of the same number); only a list no walk holds may lose records.
    struct DelegateList {
        std::list<NOTIFY_DELEGATE> records;
        int walkers = 0;
    };

    void _pushDelegate(NOTIFY_TYPE type, NOTIFY_DELEGATE& record);
    bool _isDelegateExist(NOTIFY_TYPE type, CNotificationDelegate* observer) const;
    void _applyPending();

    std::map<NOTIFY_TYPE, DelegateList> m_delegates;
    std::list<NOTIFY_DELEGATE> m_pending;
    int m_dispatchDepth = 0;
};

#endif
