#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTCAMEOINCRUSTATIONPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTCAMEOINCRUSTATIONPOPUP_H

#include "Equip.pb.h"

#include <map>
#include <string>

namespace engine {
namespace extension {
class CCScrollView;
}
} // namespace engine

// The equipment detail sheet: a piece's score, main attribute, secondary attributes in its
// quality's colour, artifact star and bonus, suit rows and gem rows as rich-text markup, laid out
// in a scroll view over a row of small gem icons. The detail popup writes it when it opens and
// after every change of its piece. Table texts enter the markup as they are (markup by design);
// nothing player-written does. Main thread only.

// One line of a sheet: a row of one left-aligned cell `height` high holding `text` in that font
// face and colour.
void appendSheetRow(std::string& html, int height, const char* face, const std::string& colour,
                    const std::string& text);

// The markup of `piece`. `viewedPlayerId` is whose piece it is: for anyone but the player
// logged in, the suit rows count `viewedWorn` (that player's worn pieces by slot) instead of the
// player's own.
std::string equipmentSheetHtml(const EquipInfo& piece, long long viewedPlayerId, std::map<int, EquipInfo>& viewedWorn);

// Replaces the sheet in `view` (its container's child tag 1) by the label of `markup` over the
// gem icons of `piece`, and scrolls to its top in a view `viewHeight` high.
void equipmentSheetView(engine::extension::CCScrollView* view, const std::string& markup, const EquipInfo& piece,
                        float viewHeight);

#endif
