#ifndef CLASSES_UI_LAYOUT_ARENA_ARENAROWVIEW_H
#define CLASSES_UI_LAYOUT_ARENA_ARENAROWVIEW_H

#include "Arena.pb.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// The award text of the page and of an opponent row: an empty rich label at the place and anchor
// of the layout's label PLACE, as wide as its dimensions and one font size high, added to PLACE's
// parent (PLACE itself stays as the layout made it). Null without a placed label.
engine::extension::CCHTMLLabel* createAwardLabelBeside(engine::CCLabelTTF* place);

// The widest a row's name runs before it shrinks: from the name's left edge (190) to a gap
// of a dozen points before the opponent row's "排名" caption (centred at 440, 36 wide).
constexpr float kArenaNameWidth = 220.0f;

// What the arena's opponent and ranking rows show alike, from one record: the portrait (a
// monster's picture, a player's head, or the layout's image when there is no name), "Lv.%d",
// the name with race and jobs, the rank and the fight. Any label may be missing. Answers the
// portrait's file name, empty when the layout's image stays.
std::string showArenaRowFacts(const AreanFightInfo& info, engine::CCSprite* icon, engine::CCLabelTTF* level,
                              engine::CCLabelTTF* name, engine::CCLabelTTF* rank, engine::CCLabelTTF* power);

// The rows' player button: the profile popup (42) of the record's player, or a toast for a
// non-player. The popup copies the id from ID_SLOT while it is built.
void openArenaProfile(const AreanFightInfo& info, long long& idSlot);

#endif
