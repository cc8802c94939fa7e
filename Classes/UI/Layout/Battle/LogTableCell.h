#ifndef CLASSES_UI_LAYOUT_BATTLE_LOGTABLECELL_H
#define CLASSES_UI_LAYOUT_BATTLE_LOGTABLECELL_H

#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "base_nodes/CCNode.h"

// A cell of a log table that shows one kept line label (null: an empty cell), its top-left at the
// top of a row `height` points tall. The page keeps a reference on every label, and labels move
// between cells as the table reuses them: a reused cell is emptied without clean-up, and the label
// leaves its old cell without clean-up, so no cell ever lists a label that another cell shows.
inline engine::extension::CCTableViewCell* logTableCell(engine::extension::CCTableView* table, engine::CCNode* label,
                                                        int height)
{
    engine::extension::CCTableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = new engine::extension::CCTableViewCell();
        cell->autorelease();
    } else {
        cell->removeAllChildrenWithCleanup(false);
    }
    if (label == nullptr) {
        return cell;
    }
    if (label->getParent() != nullptr) {
        label->removeFromParentAndCleanup(false);
    }
    label->setAnchorPoint(engine::CCPoint(0, 1));
    label->setPosition(engine::CCPoint(0, static_cast<float>(height)));
    cell->addChild(label);
    return cell;
}

#endif
