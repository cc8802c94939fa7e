#ifndef EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROL_H
#define EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROL_H

#include "GUI/CCControlExtension/CCInvocation.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {

class CCTouch;

namespace extension {

// Control events: one bit each; the layout files carry masks of them.
enum {
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};
constexpr CCControlEvent CONTROL_EVENT_TOUCH_DOWN = CCControlEventTouchDown;
constexpr CCControlEvent CONTROL_EVENT_DRAG_INSIDE = CCControlEventTouchDragInside;
constexpr CCControlEvent CONTROL_EVENT_DRAG_OUTSIDE = CCControlEventTouchDragOutside;
constexpr CCControlEvent CONTROL_EVENT_DRAG_ENTER = CCControlEventTouchDragEnter;
constexpr CCControlEvent CONTROL_EVENT_DRAG_EXIT = CCControlEventTouchDragExit;
constexpr CCControlEvent CONTROL_EVENT_TOUCH_UP_INSIDE = CCControlEventTouchUpInside;
constexpr CCControlEvent CONTROL_EVENT_TOUCH_UP_OUTSIDE = CCControlEventTouchUpOutside;
constexpr CCControlEvent CONTROL_EVENT_TOUCH_CANCEL = CCControlEventTouchCancel;
constexpr CCControlEvent CONTROL_EVENT_VALUE_CHANGED = CCControlEventValueChanged;
constexpr int kControlEventTotalNumber = 9;

// Control states: one at a time; also the keys of per-state content.
typedef unsigned int CCControlState;
constexpr CCControlState CONTROL_STATE_NORMAL = 1 << 0;
constexpr CCControlState CONTROL_STATE_HIGHLIGHTED = 1 << 1;
constexpr CCControlState CONTROL_STATE_DISABLED = 1 << 2;
constexpr CCControlState CONTROL_STATE_SELECTED = 1 << 3;

// The base of the interactive controls: state and flags, a swallowing targeted touch
// handler, and the table of (target, action) pairs per control event.
class CCControl : public CCLayerRGBA {
public:
    CCControl() = default;
    ~CCControl() override;
    CCControl(const CCControl&) = delete;
    CCControl& operator=(const CCControl&) = delete;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    virtual void setOpacityModifyRGB(bool bOpacityModifyRGB) override;
    virtual bool isOpacityModifyRGB() override;
    virtual CCControlState getState() const { return m_eState; }
    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled();
    virtual void setSelected(bool bSelected);
    virtual bool isSelected();
    virtual void setHighlighted(bool bHighlighted);
    virtual bool isHighlighted();
    // Subclasses lay themselves out; the base has nothing to lay out.
    virtual void needsLayout();

    // Calls the handlers of each bit set in `controlEvents`, lower bits first, each list in
    // registration order, with this control as the sender.
    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    // A null target and a null action empty the lists; otherwise each non-null one must match.
    virtual void removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);
    virtual CCPoint getTouchLocation(CCTouch* touch);
    // In the bounding box, edges included.
    virtual bool isTouchInside(CCTouch* touch);
    // Inside, enabled and shown: what a button's ccTouchBegan asks.
    bool claimsTouchAt(const CCPoint& location) override;

    // False when any ancestor is hidden (the control itself is not counted).
    bool hasVisibleParents();

    // The list of one event bit; an empty one is made and kept on first use.
    CCArray* dispatchListforControlEvent(CCControlEvent controlEvent);

protected:
    void addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                               CCControlEvent controlEvent);

    bool m_bIsOpacityModifyRGB = false;
    CCControlState m_eState = CONTROL_STATE_NORMAL;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    CCDictionary* m_pDispatchTable = nullptr;
};

} // namespace extension
} // namespace engine

#endif
