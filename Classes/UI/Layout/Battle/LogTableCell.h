#ifndef CLASSES_UI_LAYOUT_BATTLE_LOGTABLECELL_H
#define CLASSES_UI_LAYOUT_BATTLE_LOGTABLECELL_H

#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "base_nodes/CCNode.h"

#include <cstddef>
#include <utility>
#include <vector>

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

// Appends a line (a height and a label the log keeps a reference on) to a log of at most `cap`
// lines shown in `table`: past the cap the oldest line goes and its label is released; the table
// reloads and, once the lines are taller than its view, shows the newest at the bottom.
template <typename Line>
void appendLogLine(std::vector<Line>& lines, int& totalHeight, std::size_t cap, engine::extension::CCTableView* table,
                   Line line)
{
    totalHeight += line.height;
    lines.push_back(std::move(line));
    if (lines.size() > cap) {
        totalHeight -= lines.front().height;
        lines.front().label->release();
        lines.erase(lines.begin());
    }
    if (table == nullptr) {
        return;
    }
    table->reloadData();
    if (static_cast<float>(totalHeight) - table->getViewSize().height >= 1.0f) {
        table->setContentOffset(engine::CCPoint(0, 0), false);
    }
}

#endif
