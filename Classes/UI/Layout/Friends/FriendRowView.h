#ifndef CLASSES_UI_LAYOUT_FRIENDS_FRIENDROWVIEW_H
#define CLASSES_UI_LAYOUT_FRIENDS_FRIENDROWVIEW_H

#include "ccTypes.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
class CCNode;
class CCSprite;
namespace extension {
class CCTableView;
} // namespace extension
} // namespace engine

class RelationInfo;

// What the friend, application and recommendation rows share: one player of a relation list.

// "%s[%s族][%s]": name, race, and the job, "a/b" with a second job. The name goes in as an
// argument only: it is player-written.
std::string relationNameText(const RelationInfo& player);

// The online text of a leave time in seconds (0 = online; a negative time, which is bad input,
// too) and its colour.
struct FriendStatusText {
    std::string text;
    engine::ccColor3B colour;
};
FriendStatusText friendStatusText(int64_t leaveTime);

// The widest the name line runs before it shrinks: from its left edge (125) to ten points short
// of the rows' frame (530 wide in a row of 540).
constexpr float kRelationNameWidth = 400.0f;
// The widest the signature runs before it shrinks, from its left edge (125): a friend row has
// no button beside it (the name's width); an application row's "同意" starts at 340 and a
// recommendation row's "加好友" at 415, each kept five points clear.
constexpr float kFriendSignWidth = kRelationNameWidth;
constexpr float kApplySignWidth = 210.0f;
constexpr float kRecommendSignWidth = 285.0f;

// Head "head_%d.png" of sex × 100 + race, name, "Lv.%d", signature (or the hint, within
// SIGNWIDTH) and fight. Any of the views may be null.
void fillRelationRow(const RelationInfo& player, engine::CCSprite* head, engine::CCLabelTTF* level,
                     engine::CCLabelTTF* name, engine::CCLabelTTF* sign, engine::CCLabelTTF* fight, float signWidth);

// The row node a list put in its cell of row `index`, while that row is on screen; else null.
engine::CCNode* tableRowNode(engine::extension::CCTableView* table, unsigned int index);

// Pushes the player profile popup over everything for `playerId` (copied by the popup at once).
void openPlayerProfile(int64_t playerId);

#endif
