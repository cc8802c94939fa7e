#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYCOMMON_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYCOMMON_H

#include "Common/ResCommonFunc.h"

#include <string>
#include <vector>

// The client's own numbers of the activity panels: the activities list stores them in its rows
// and the panels hand them to their opener when they close. They are not the protocol's
// activity types that requests carry.
enum ACTIVITY_TYPE {
    ACTIVITY_TYPE_PAY_IN_LIMIT_TIME = 0, // limited-time rebate, page 18
    ACTIVITY_TYPE_PAY_AWARD = 1,         // cumulative recharge, page 21
    ACTIVITY_TYPE_GROWN_PLAN = 2,        // growth plan, page 23
    ACTIVITY_TYPE_VIP_PACKAGE = 3,       // VIP packages, page 32
    ACTIVITY_TYPE_VIP = 4,               // VIP welfare, page 25
    ACTIVITY_TYPE_FESTIVAL = 5,          // festival, page 27
    ACTIVITY_TYPE_MONTH_CARD = 6,        // month card, page 29
    ACTIVITY_TYPE_SIGN_CONTINOUSLY = 7,  // seven-day sign-in, page 30: opened by the main frame only
    ACTIVITY_TYPE_TURNTABLE = 8,         // lucky wheel, page 34
    ACTIVITY_TYPE_EXTREME_CARD = 9,      // supreme card, page 36
};

// The opener of activity panels: told when the panel it opened closes. Neither opener reads the
// type today.
class CActivityDelegate {
public:
    virtual ~CActivityDelegate() = default;
    virtual void closeActivity(ACTIVITY_TYPE type) { (void)type; }
};

// Mixed into every activity panel beside its layer: whom the panel tells that it closed. The
// listener is not owned; the opener stays in the tree below the panel for the panel's life.
class CActivityBase {
public:
    virtual ~CActivityBase() = default;

    void setDelegate(CActivityDelegate* delegate) { m_pDelegate = delegate; }
    CActivityDelegate* getDelegate() const { return m_pDelegate; }

protected:
    // Every closing path calls this with the panel's own type, then leaves its parent. Without
    // a listener nothing is called.
    void _notifyCloseActivity(ACTIVITY_TYPE type);

private:
    CActivityDelegate* m_pDelegate = nullptr;
};

// The rewards of a claimed activity step (by the table's activity type and the step's id) as a
// burst of floating lines; nothing when the tables hold no such step.
void showActivityAward(int activityType, int recordId);
// The same for a claimed festival step (by festival id and the step's id).
void showFestivalAward(int festivalItemId, int recordId);
// One line per reward, in list order, replacing any burst on screen; an empty list shows an
// empty burst. Lines the client cannot name (an unknown record, kind or attribute) stay empty.
void showActivityAward(const std::vector<REWARD_INFOR>& rewards);

// ---- reward icons and claim buttons of the panels' rows ----

class CItemView;
class CItemViewDelegate;
namespace engine {
class CCNode;
class CCSprite;
namespace extension {
class CCControlButton;
class CCTableView;
class CCTableViewDataSource;
} // namespace extension
} // namespace engine

// How a row shows one reward: diamonds (1, 1001) and coins (1, 1002) by their own pictures, an
// item (3) and an equipment piece (4) from their tables; anything else, or a record the tables
// lack, keeps the empty picture and name and the count 0. An equipment piece shows "Lv.%d %s",
// its quality as the border, its godly and suit looks, and no count.
struct ActivityRewardLook {
    std::string picture;
    std::string name;
    int count = 0;
    int border = 3;
    int baseId = 0;
    int suit = 0;
    std::vector<REWARD_INFOR_D> godly;
    bool showCount = true;
};
ActivityRewardLook activityRewardLook(const REWARD_INFOR& reward);

// An item icon cell (page 121) showing `look`, tagged `tag`, reporting taps to `listener`; null
// when the page cannot be built. Table pictures are content: a name that is not a plain relative
// one leaves the cell's own picture.
CItemView* createActivityRewardIcon(const ActivityRewardLook& look, int tag, CItemViewDelegate* listener);
// Loads `sprite` from a reward picture of the tables, keeping its place; a refused or missing
// name leaves it as it was.
void showActivityRewardPicture(engine::CCSprite* sprite, const std::string& picture);

// A claimed row's button: "已领取" for its disabled state, and disabled.
void markActivityClaimed(engine::extension::CCControlButton* button);

// A panel's list, made once in place of its layout's `placeholder` (its size, anchor point and
// position, in its parent) and kept in `list`: a state that comes again (it is asked anew after
// a re-login) reloads that list rather than stacking a second one on it.
void showActivityList(engine::extension::CCTableView*& list, engine::extension::CCTableViewDataSource* source,
                      engine::CCNode* placeholder);

#endif
