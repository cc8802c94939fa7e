#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_FORGEPIECEVIEW_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_FORGEPIECEVIEW_H

#include "Equip.pb.h"

#include <string>

namespace engine {
class CCNode;
class CCProgressTimer;
class CCSprite;
} // namespace engine

struct EQUIPMENT;
class CItemView;

// What the forging popups share about the piece they work on: its icon cell, its artifact
// lines, the main-attribute text and the attribute list's label. Main thread only.

// The stored piece of `equipId` and its base row; either may be null (sold, cleared, or a row
// the tables lack). The popups keep the id, never the record: the store may drop it any time.
const EquipInfo* forgePiece(long long equipId);
const EQUIPMENT* forgeRow(const EquipInfo* piece);

// A new icon cell for the piece: frame, quality border, artifact and suit glows, "Lv.N",
// strength and gem marks; null when the cell's layout cannot be built.
CItemView* forgePieceCell(const EquipInfo& piece, const EQUIPMENT& row);

// Places `cell` (tag `tag`) at the centre of `holder`, in place of a child of that tag, and
// hides the holder's placeholders tagged 1 and 2.
void placeForgeCell(engine::CCNode* holder, CItemView* cell, int tag);

// The artifact's two red rows (stars, then the godly bonus), 31 high; empty for a
// piece that is not an artifact.
std::string forgeArtifactRows(const EquipInfo& piece);

// The text of the last primary attribute: "%s: %d - %d" for the damage pair, "%s +%d"
// otherwise. With `useGiven`, `minValue` stands for 101 and `maxValue` for every other.
std::string forgeMainAttrText(const EquipInfo& piece, int minValue, int maxValue, bool useGiven);

// Replaces the attribute list in `container` (its child tag 1) by the label of `markup`.
void showForgeAttrList(engine::CCNode* container, const std::string& markup);

// The bar of a forging popup, child `tag` of `owner`: its percentage set, or, on first use,
// made over `picture` (scaled 3.05 by 0.65, filling rightwards from the picture's left edge).
// Null when neither exists.
engine::CCProgressTimer* showForgeBar(engine::CCNode* owner, engine::CCSprite* picture, int tag, double percentage);

#endif
