/*
 * Filters the control events of a button inside a table row, so that only a clean release counts
 * as a press and a drag that scrolled the table does not.
 */
#include "RowScrollGuard.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"

using namespace engine;
using namespace engine::extension;

bool passRowScrollGuard(CCNode* row, CCObject* sender, unsigned int event)
{
    // The table sits three parents above the row. A missing link, or a sender that is not a
    // button, leaves the touch alone, and the drag itself is never a press.
    if (event == CCControlEventTouchDragInside) {
        CCNode* parent = row != nullptr ? row->getParent() : nullptr;
        parent = parent != nullptr ? parent->getParent() : nullptr;
        auto* table = dynamic_cast<CCTableView*>(parent != nullptr ? parent->getParent() : nullptr);
        auto* button = dynamic_cast<CCControlButton*>(sender);
        if (table != nullptr && table->isTouchMoved() && button != nullptr) {
            button->setSelected(false);
            button->ccTouchCancelled(nullptr, nullptr);
        }
        return false;
    }
    return event == CCControlEventTouchUpInside;
}
