#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_WORNPIECECELL_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_WORNPIECECELL_H

#include "Equipment/CItemView.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"

#include "Equip.pb.h"

// What a piece's item cell shows, written once for the hero's and the mercenaries' slots, the
// chooser's rows and the forging views.

// The icon, quality frame, glows, level name, strengthen level and sockets of a worn piece.
inline void showWornPiece(CItemView* cell, const EquipInfo& piece, const EQUIPMENT& row)
{
    cell->setFrame(row.icon.c_str());
    cell->setBorder(row.quality);
    if (piece.godlyattrid() != 0) {
        cell->setGodlyAction();
    }
    if (row.isSuit != 0) {
        cell->setSuitAction(row.isSuit);
    } else {
        cell->setSuitActionStop();
    }
    cell->setName(FormatString("Lv.%d", row.level).c_str());
    cell->setStrengthLevel(piece.strength());
    cell->setGemStone(piece.geminfos());
}

// The glows after an inheritance changed whether the piece is an artifact.
inline void showInheritedGlows(CItemView* cell, bool godly, const EQUIPMENT& row)
{
    if (godly) {
        cell->setGodlyAction();
    } else {
        cell->setGodlyActionStop();
    }
    if (row.isSuit != 0) {
        cell->setSuitAction(row.isSuit);
    } else {
        cell->setSuitActionStop();
    }
}

#endif
