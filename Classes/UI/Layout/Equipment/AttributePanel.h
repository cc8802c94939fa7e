#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_ATTRIBUTEPANEL_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_ATTRIBUTEPANEL_H

#include "EquipAttrView.h"

#include "Common/CommonFunc.h"

#include "label_nodes/CCLabelTTF.h"

// The attribute panel the hero's and the mercenaries' pages share: eleven value rows and the life.
constexpr int kAttributePanelRows = 11;

// Writes row r (1 to 11) into rowLabel(r) and the life into hp; a missing label is skipped.
template <typename RowLabel>
void showAttributePanel(const HERO_ATTR& attrs, RowLabel&& rowLabel, engine::CCLabelTTF* hp)
{
    // Attribute ids by row; row 5 shows the damage pair.
    static const int kRowAttributes[kAttributePanelRows] = {1, 2, 3, 4, 101, 107, 109, 103, 104, 105, 106};
    constexpr int kDamageRow = 5;
    constexpr int kMaxDamage = 102;
    constexpr int kHp = 108;
    for (int row = 1; row <= kAttributePanelRows; ++row) {
        const int id = kRowAttributes[row - 1];
        if (engine::CCLabelTTF* label = rowLabel(row)) {
            label->setString((row == kDamageRow ? FormatString("%d - %d", attrs.get(id), attrs.get(kMaxDamage))
                                                : FormatString("%d", attrs.get(id)))
                                 .c_str());
        }
    }
    if (hp != nullptr) {
        hp->setString(FormatString("%d", attrs.get(kHp)).c_str());
    }
}

#endif
