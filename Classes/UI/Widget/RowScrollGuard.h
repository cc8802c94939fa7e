#ifndef CLASSES_UI_WIDGET_ROWSCROLLGUARD_H
#define CLASSES_UI_WIDGET_ROWSCROLLGUARD_H

namespace engine {
class CCNode;
class CCObject;
} // namespace engine

// The press filter of a button in a list row (row, table cell, container, table): a drag inside
// while the row's table has scrolled deselects the button and cancels its touch, so that a drag
// of the list never ends in a press. True only for a touch up inside, the one event to act on.
bool passRowScrollGuard(engine::CCNode* row, engine::CCObject* sender, unsigned int event);

#endif
