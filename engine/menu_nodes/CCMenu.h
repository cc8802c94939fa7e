#ifndef ENGINE_MENU_NODES_CCMENU_H
#define ENGINE_MENU_NODES_CCMENU_H

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdarg>

namespace engine {

class CCMenuItem;

enum {
    // Served before every layer and every targeted handler of a higher value.
    kCCMenuHandlerPriority = -128,
};

typedef enum {
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch,
} tCCMenuState;

// A full-window layer of clickable items: follows one touch at a time from item to item and
// activates the item under the finger when the touch ends.
class CCMenu : public CCLayerRGBA {
public:
    CCMenu();
    ~CCMenu() override;

    static CCMenu* create();
    // A null-terminated list of items.
    static CCMenu* create(CCMenuItem* item, ...) __attribute__((sentinel));
    static CCMenu* createWithArray(CCArray* pArrayOfItems);
    static CCMenu* createWithItems(CCMenuItem* firstItem, va_list args);

    bool init() override;
    bool initWithArray(CCArray* pArrayOfItems);

    using CCLayerRGBA::addChild;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCLayerRGBA::removeChild;
    void onExit() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void registerWithTouchDispatcher() override;
    // Waiting, enabled and shown, with an enabled, visible item under the point.
    bool claimsTouchAt(const CCPoint& location) override;

    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    virtual bool isEnabled();
    virtual void setEnabled(bool value);

    int getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    CCMenuItem* itemForTouch(CCTouch* touch);
    CCMenuItem* itemAt(const CCPoint& location);

    bool m_bEnabled;
    tCCMenuState m_eState;
    CCMenuItem* m_pSelectedItem;
};

} // namespace engine

#endif
