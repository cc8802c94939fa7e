#ifndef CLASSES_UI_LAYOUT_CITYWAR_CITYWARCOMMON_H
#define CLASSES_UI_LAYOUT_CITYWAR_CITYWARCOMMON_H

#include "GUI/CCScrollView/CCTableView.h"
#include "base_nodes/CCNode.h"

// What the city war popups share.

// A top-down vertical table over PAGE (its data source and delegate) with the size, anchor point
// and position of PLACEHOLDER, taking touches at PRIORITY, added to the placeholder's parent,
// which owns it. Null without a placeholder in a tree.
template <class Page>
engine::extension::CCTableView* createTableAtPlaceholder(Page* page, engine::CCNode* placeholder, int priority)
{
    if (placeholder == nullptr || placeholder->getParent() == nullptr) {
        return nullptr;
    }
    auto* table = engine::extension::CCTableView::create(page, placeholder->getContentSize());
    if (table == nullptr) {
        return nullptr;
    }
    table->setDirection(engine::extension::kCCScrollViewDirectionVertical);
    table->setDelegate(page);
    table->setVerticalFillOrder(engine::extension::kCCTableViewFillTopDown);
    table->setAnchorPoint(placeholder->getAnchorPoint());
    table->setPosition(placeholder->getPosition());
    table->setTouchPriority(priority);
    placeholder->getParent()->addChild(table);
    return table;
}

#endif
