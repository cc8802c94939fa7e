#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYCOMMON_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYCOMMON_H

#include "Common/ResCommonFunc.h"

#include <cstdint>
#include <string>
#include <vector>

class CItemView;
class CItemViewDelegate;
namespace engine {
class CCNode;
class CCSprite;
namespace extension {
class CCControlButton;
class CCTableView;
class CCTableViewCell;
class CCTableViewDataSource;
} // namespace extension
} // namespace engine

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

// ---- The panels the main frame opens from its own buttons tell it through these ----

// The cumulative recharge closed.
class CActivityPayAwardDeleage {
public:
    virtual ~CActivityPayAwardDeleage() = default;
    virtual void activityFristChangeClose() = 0;
};

// The festival closed, or the festival shown ended or started again.
class CActivityFestivalDelegate {
public:
    virtual ~CActivityFestivalDelegate() = default;
    virtual void activityFestivalClose() = 0;
    virtual void festivalStart() = 0;
    virtual void festivalOver() = 0;
};

// The lucky wheel closed.
class CActivityTurntableDelegate {
public:
    virtual ~CActivityTurntableDelegate() = default;
    virtual void activityTurntableClose() = 0;
};

// ---- Reward-list panels: the list, the rows' icons, the claim button, texts ----

// The tag of a panel's reward list in the parent of its list area: a new list replaces the
// child with this tag.
constexpr int kActivityListTag = 10086;

// Removes the panel's list (the child tagged kActivityListTag of the area's parent) and creates a
// fresh one over `area`: the area's size as view size, its anchor point and position, rows top
// down, no table delegate. `priority` 0 keeps the table's own touch priority. Null without an
// area or a parent.
engine::extension::CCTableView* replaceActivityList(engine::CCNode* area,
                                                    engine::extension::CCTableViewDataSource* source, int priority = 0);

// How a panel's reward icons differ from the cumulative recharge's.
struct RewardIconStyle {
    // The equipment's artifact list only when it has one (the growth plan).
    bool godlyListOnlyWhenAny = false;
    // The icon's touch priority; 0 keeps the cell's own.
    int touchPriority = 0;
};

// Fills slot i (shown) with an item icon cell of reward i, for the first four rewards, each
// tapped through `listener`: the icon of activityRewardLook, with the reward's kind as its type
// and its count shown on every kind; a reward the tables cannot name shows no picture.
void fillRewardIcons(engine::CCNode* const (&slots)[4], const std::vector<REWARD_INFOR>& rewards,
                     CItemViewDelegate* listener, const RewardIconStyle& style = RewardIconStyle());
// A tapped equipment icon (kind 4) opens its equipment card as a popup; other kinds do nothing.
void openRewardEquipmentCard(CItemView* icon);

// The rich text "还需要 N 钻石" of a row with its number already formatted.
std::string stillNeededMarkup(const std::string& amount);
// Adds the rich label of `markup` to `holder` (zero size, anchor (1, 0)) and shows the holder
// exactly when `visible`.
void showStillNeeded(engine::CCNode* holder, const std::string& markup, bool visible);

// "D天HH时MM分SS秒" of a count of seconds; `twoDigitDays` pads the days to two digits too.
std::string activityCountdownText(int64_t seconds, bool twoDigitDays);

// ---- reward icons and claim buttons of the panels' rows ----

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

// A claim button pressed or found claimed: "已领取" for its disabled state, and disabled.
void markActivityClaimed(engine::extension::CCControlButton* button);

// A panel's list, set up as replaceActivityList's (without its tag), made once in place of its
// layout's `placeholder` and kept in `list`: a state that comes again (it is asked anew after a
// re-login) reloads that list rather than stacking a second one on it.
void showActivityList(engine::extension::CCTableView*& list, engine::extension::CCTableViewDataSource* source,
                      engine::CCNode* placeholder);

// ---- reward slots laid out in a row: picture, name and count, or an equipment icon ----

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
} // namespace engine

// One reward slot of a row: the slot, its plain view (picture, name, count) and the holder of an
// equipment icon.
struct RewardSlot {
    engine::CCNode* content = nullptr;
    engine::CCNode* viewContent = nullptr;
    engine::CCNode* itemNode = nullptr;
    engine::CCSprite* picture = nullptr;
    engine::CCLabelTTF* name = nullptr;
    engine::CCLabelTTF* count = nullptr;
};

// The name of the last slot of a row that has more rewards than slots.
constexpr const char* kActivityMoreRewards = "…";

// Shows slot i for reward i. Equipment becomes an item icon in the slot's holder with the plain
// view hidden; with a listener the icon reports taps as kind 4 with its base id, without one it
// takes none. Equipment the tables lack keeps its slot hidden. Any other reward fills the plain
// view: picture and name of activityRewardLook (empty for what the tables cannot name) and "x%d".
// More rewards than slots: the last slot shows, in its plain view without a picture, the name
// kActivityMoreRewards and "+%d", the number of rewards not shown, so none is left out unseen.
// Answers how many slots it showed.
int fillRewardSlots(const std::vector<RewardSlot>& slots, const std::vector<REWARD_INFOR>& rewards,
                    CItemViewDelegate* listener);

// A row's six member arrays of reward slots, `slots` long each, as the row holds them.
struct RewardSlotMembers {
    engine::CCNode** content;
    engine::CCNode** viewContent;
    engine::CCNode** itemNode;
    engine::CCSprite** picture;
    engine::CCLabelTTF** name;
    engine::CCLabelTTF** count;
    int slots;

    RewardSlot at(int i) const;
    std::vector<RewardSlot> all() const;
    // Binds "content1" .. "contentN", "viewContentN", "itemNodeN", "contentSpriteN",
    // "contentDecN" and "contentCountN" as bindLayoutMember does; answers whether `name` was one.
    bool bind(const char* page, const char* name, engine::CCNode* node) const;
    void release() const;
};

// The two VIP panels' label of the player's VIP level: "%d" of it in the bitmap font, at the
// anchor point and position of `place`, added to its parent. Null without a place or parent.
engine::CCLabelBMFont* createPlayerVipLabel(engine::CCNode* place);
// "%d" of the player's VIP level.
std::string playerVipText();
// The VIP rows' label of a record's VIP level: empty, in the bitmap font, at the anchor point of
// `place` and added to it. Null without a place.
engine::CCLabelBMFont* createRowVipLabel(engine::CCNode* place);

#endif
