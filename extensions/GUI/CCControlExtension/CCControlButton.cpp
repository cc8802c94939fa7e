/*
 * Implements a push button whose title, title colour, title label and background sprite can differ
 * per control state. Each kind is kept in its own dictionary keyed by the state value, with
 * NORMAL's entry as the fallback for a state that has none. The per-state setters store content
 * and ask for a layout only when the state they change is the current one. needsLayout then shows
 * the current state's label and background, sizes the background and sets the button's content
 * size to cover both. The touch handlers track a press in m_isPushed, switch the highlight (which
 * also runs a short zoom) and send the matching control events.
 */
#include "GUI/CCControlExtension/CCControlButton.h"

#include "GUI/CCControlExtension/CCControlUtils.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

namespace {
// The button zooms to this scale while highlighted and back to 1.0, each over 0.05 seconds. A
// 100-point-wide button is 110 wide when zoomed.
constexpr float kZoomedScale = 1.1f;
constexpr float kNormalScale = 1.0f;
constexpr float kZoomDuration = 0.05f;

// This is the dictionary key of a state. States are single bits, so NORMAL is key 1, HIGHLIGHTED
// 2, DISABLED 4 and SELECTED 8.
long stateKey(CCControlState state)
{
    return static_cast<long>(state);
}

// Replaces a held object: a reference to the new one, the old one dropped.
template <typename T>
void hold(T*& field, T* value)
{
    // For the same object, returning early stops the release below from freeing what is being
    // stored.
    if (field == value) {
        return;
    }
    // Retain comes before release, so a value whose last owner was the old object stays alive.
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(field);
    field = value;
}

CCRect boxOf(CCNode* node)
{
    // A missing node counts as an empty rectangle at the origin in the layout union.
    return node != nullptr ? node->boundingBox() : CCRectZero;
}
} // namespace

CCColor3bObject* CCColor3bObject::create(ccColor3B value)
{
    auto* object = new CCColor3bObject(value);
    object->autorelease();
    return object;
}

CCControlButton::~CCControlButton()
{
    CC_SAFE_RELEASE(m_currentTitle);
    CC_SAFE_RELEASE(m_titleLabel);
    CC_SAFE_RELEASE(m_backgroundSprite);
    CC_SAFE_RELEASE(m_titleDispatchTable);
    CC_SAFE_RELEASE(m_titleColorDispatchTable);
    CC_SAFE_RELEASE(m_titleLabelDispatchTable);
    CC_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
}

// ---------------------------------------------------------------------------------------------
// Creation

CCControlButton* CCControlButton::create()
{
    // A failed init deletes the button directly, as it was never autoreleased.
    auto* button = new CCControlButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite)
{
    auto* button = new CCControlButton();
    if (!button->initWithBackgroundSprite(sprite)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool CCControlButton::init()
{
    // The default button has an empty 12-point Helvetica title and an empty nine-slice background.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12), CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize)
{
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title.c_str(), fontName, fontSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite)
{
    if (sprite == nullptr) {
        // A page passing a frame that is not loaded: an empty background keeps the button whole.
        CCLog("CCControlButton: no background sprite, an empty one is used");
        sprite = CCScale9Sprite::create();
    }
    // The title is an empty 30-point Arial label, so the background alone gives the size until a
    // title is set.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), sprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    auto* labelText = dynamic_cast<CCLabelProtocol*>(label);
    auto* labelColour = dynamic_cast<CCRGBAProtocol*>(label);
    // The label must offer both text and colour, because needsLayout writes both. Failing here
    // returns before anything is set up.
    if (labelText == nullptr || labelColour == nullptr || backgroundSprite == nullptr) {
        return false;
    }
    if (!CCControl::init()) {
        return false;
    }
    // The setters below each ask for a layout: one at the end lays out what they all set.
    m_bParentInited = false;

    // new gives one reference and hold adds a second. The release then drops the first, leaving
    // the field as the sole owner.
    hold(m_titleDispatchTable, new CCDictionary());
    m_titleDispatchTable->release();
    hold(m_titleColorDispatchTable, new CCDictionary());
    m_titleColorDispatchTable->release();
    hold(m_titleLabelDispatchTable, new CCDictionary());
    m_titleLabelDispatchTable->release();
    hold(m_backgroundSpriteDispatchTable, new CCDictionary());
    m_backgroundSpriteDispatchTable->release();

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    // A re-initialised button drops its old cached title.
    CC_SAFE_RELEASE_NULL(m_currentTitle);

    // A zero preferred size keeps adjust mode on, so the background is fitted to the title plus
    // margins.
    setAdjustBackgroundImage(true);
    setPreferredSize(CCSizeZero);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));

    // These make the label and sprite current before the per-state tables are filled. needsLayout
    // later replaces them with the current state's entries.
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);

    // The per-state background table is still empty here, so these calls set the button's own
    // colour and opacity.
    setColor(ccc3(255, 255, 255));
    setOpacity(255);
    setOpacityModifyRGB(true);

    // NORMAL content comes from the label passed in, so its text and colour become the fallback
    // for every other state.
    setTitleForState(CCString::create(labelText->getString()), CONTROL_STATE_NORMAL);
    setTitleColorForState(labelColour->getColor(), CONTROL_STATE_NORMAL);
    setTitleLabelForState(label, CONTROL_STATE_NORMAL);
    setBackgroundSpriteForState(backgroundSprite, CONTROL_STATE_NORMAL);

    setLabelAnchorPoint(CCPoint(0.5f, 0.5f));
    // Layout is allowed again only now, and runs once over everything set above.
    m_bParentInited = true;
    needsLayout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Held objects and tables

void CCControlButton::setTitleLabel(CCNode* label)
{
    hold(m_titleLabel, label);
}

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite)
{
    hold(m_backgroundSprite, sprite);
}

void CCControlButton::setTitleDispatchTable(CCDictionary* table)
{
    hold(m_titleDispatchTable, table);
}

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table)
{
    hold(m_titleColorDispatchTable, table);
}

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table)
{
    hold(m_titleLabelDispatchTable, table);
}

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table)
{
    hold(m_backgroundSpriteDispatchTable, table);
}

// ---------------------------------------------------------------------------------------------
// Per-state content

CCString* CCControlButton::getTitleForState(CCControlState state)
{
    // Without a table, a new empty string is returned. Otherwise a state with no title falls back
    // to NORMAL's, which may itself be null.
    if (m_titleDispatchTable == nullptr) {
        return CCString::create("");
    }
    auto* title = static_cast<CCString*>(m_titleDispatchTable->objectForKey(stateKey(state)));
    if (title != nullptr) {
        return title;
    }
    return static_cast<CCString*>(m_titleDispatchTable->objectForKey(stateKey(CONTROL_STATE_NORMAL)));
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state)
{
    // Removing first lets a null title clear the state, which then falls back to NORMAL's title.
    m_titleDispatchTable->removeObjectForKey(stateKey(state));
    if (title != nullptr) {
        m_titleDispatchTable->setObject(title, stateKey(state));
    }
    // Only the shown state needs a new layout, because the others are read when the state changes.
    if (getState() == state) {
        needsLayout();
    }
}

const ccColor3B CCControlButton::getTitleColorForState(CCControlState state)
{
    // The lookup goes to the state's colour, then NORMAL's colour, then white.
    if (m_titleColorDispatchTable != nullptr) {
        auto* colour = static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(stateKey(state)));
        if (colour == nullptr) {
            colour =
                static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(stateKey(CONTROL_STATE_NORMAL)));
        }
        if (colour != nullptr) {
            return colour->value;
        }
    }
    return ccWHITE;
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state)
{
    m_titleColorDispatchTable->removeObjectForKey(stateKey(state));
    // Colours are wrapped in CCColor3bObject so that a dictionary can hold them.
    m_titleColorDispatchTable->setObject(CCColor3bObject::create(color), stateKey(state));
    if (getState() == state) {
        needsLayout();
    }
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state)
{
    if (m_titleLabelDispatchTable == nullptr) {
        return nullptr;
    }
    auto* label = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(stateKey(state)));
    if (label != nullptr) {
        return label;
    }
    return static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(stateKey(CONTROL_STATE_NORMAL)));
}

void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state)
{
    // The label may be the one it replaces: held until it is stored again.
    CC_SAFE_RETAIN(label);
    // The old label of this state leaves the tree and the table. With the retain above, a label
    // stored again under the same state survives both removals.
    auto* previous = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(stateKey(state)));
    if (previous != nullptr) {
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey(stateKey(state));
    }
    if (label != nullptr) {
        m_titleLabelDispatchTable->setObject(label, stateKey(state));
        // The label is hidden and drawn above the backgrounds, at z 1 against their default 0.
        // needsLayout shows only the current state's label.
        label->setVisible(false);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        addChild(label, 1);
    }
    // This drops the extra reference, leaving the table and the child list to own the label.
    CC_SAFE_RELEASE(label);
    if (getState() == state) {
        needsLayout();
    }
}

void CCControlButton::setTitleTTFForState(const char* fntFile, CCControlState state)
{
    CCString* title = getTitleForState(state);
    // fntFile serves as the TTF font name at size 12. The text is the state's title, or NORMAL's,
    // or empty if neither exists.
    setTitleLabelForState(CCLabelTTF::create(title != nullptr ? title->getCString() : "", fntFile, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    // A bitmap-font label or no label gives an empty string.
    return label != nullptr ? label->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state)
{
    // A label that is not TTF is left as it is.
    if (auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state))) {
        label->setFontSize(size);
    }
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    // Gives 0 when the state's label is not TTF.
    return label != nullptr ? label->getFontSize() : 0.0f;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state)
{
    CCString* title = getTitleForState(state);
    CCLabelBMFont* label = CCLabelBMFont::create(title != nullptr ? title->getCString() : "", fntFile);
    // A font that cannot be loaded leaves the state's current label in place.
    if (label == nullptr) {
        CCLog("CCControlButton: bitmap font %s cannot be used", fntFile != nullptr ? fntFile : "(null)");
        return;
    }
    setTitleLabelForState(label, state);
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    // Gives an empty string when the state's label is not a bitmap-font label.
    return label != nullptr ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state)
{
    if (m_backgroundSpriteDispatchTable == nullptr) {
        return nullptr;
    }
    auto* sprite = static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(stateKey(state)));
    if (sprite != nullptr) {
        return sprite;
    }
    // A state with no sprite uses NORMAL's, which may be null before init.
    return static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(stateKey(CONTROL_STATE_NORMAL)));
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state)
{
    if (sprite == nullptr) {
        CCLog("CCControlButton: no background sprite for state %u, an empty one is used", state);
        sprite = CCScale9Sprite::create();
    }
    // The size is captured so the new sprite can be given the button's explicit size.
    const CCSize oldPreferredSize = m_preferredSize;
    // The sprite may be the one it replaces: held until it is stored again.
    sprite->retain();

    auto* previous = static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(stateKey(state)));
    if (previous != nullptr) {
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey(stateKey(state));
    }
    m_backgroundSpriteDispatchTable->setObject(sprite, stateKey(state));
    sprite->setVisible(false);
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The sprite is added at the default z order, under the title labels at 1, and stays hidden
    // until needsLayout shows it.
    addChild(sprite);
    // The table and the child list now hold the sprite, so the extra reference is dropped.
    sprite->release();

    // A zero preferred size means adjust mode, and needsLayout then sizes the sprite.
    if (oldPreferredSize.width != 0 || oldPreferredSize.height != 0) {
        // Twice, so that a sprite that already had this size still lays itself out anew.
        sprite->setPreferredSize(CCSize(oldPreferredSize.width + 1, oldPreferredSize.height + 1));
        // For a 100 by 40 button, the sprite goes to 101 by 41 and then back to 100 by 40.
        sprite->setPreferredSize(oldPreferredSize);
    }
    if (getState() == state) {
        needsLayout();
    }
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state)
{
    // If createWithSpriteFrame returns null, the empty sprite from setBackgroundSpriteForState is
    // used.
    setBackgroundSpriteForState(CCScale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// ---------------------------------------------------------------------------------------------
// Appearance

void CCControlButton::setPreferredSize(CCSize size)
{
    // Only both sides zero counts as no size. (0, 40) still turns adjust mode off, and needsLayout
    // then takes the missing width from the title, so an 80-wide title gives an 80 by 40
    // background.
    if (size.width == 0 && size.height == 0) {
        m_doesAdjustBackgroundImage = true;
    } else {
        m_doesAdjustBackgroundImage = false;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element)
        {
            // Every per-state background gets the size, not just the shown one, so switching state
            // keeps it.
            static_cast<CCScale9Sprite*>(element->getObject())->setPreferredSize(size);
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void CCControlButton::setAdjustBackgroundImage(bool adjustBackgroundImage)
{
    m_doesAdjustBackgroundImage = adjustBackgroundImage;
    needsLayout();
}

void CCControlButton::setMargins(int marginH, int marginV)
{
    // Each margin is added on both sides. setMargins(10, 4) around an 80 by 20 title gives a 100
    // by 28 background in adjust mode.
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(CCPoint point)
{
    // The point is stored for needsLayout, which applies it again to whichever label becomes
    // current.
    m_labelAnchorPoint = point;
    if (m_titleLabel != nullptr) {
        m_titleLabel->setAnchorPoint(point);
    }
}

unsigned char CCControlButton::getOpacity()
{
    // This is the opacity set on the button itself.
    return _realOpacity;
}

void CCControlButton::setOpacity(unsigned char opacity)
{
    // The button's own opacity is set first, then every per-state background, so a background
    // shown later already matches. Title labels are not changed here.
    CCControl::setOpacity(opacity);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element)
    {
        static_cast<CCScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
}

const ccColor3B& CCControlButton::getColor()
{
    return _realColor;
}

void CCControlButton::setColor(const ccColor3B& color)
{
    // The colour reaches every per-state background in the same way, while title colours stay per
    // state.
    CCControl::setColor(color);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element)
    {
        static_cast<CCScale9Sprite*>(element->getObject())->setColor(color);
    }
}

// ---------------------------------------------------------------------------------------------
// State

void CCControlButton::setEnabled(bool enabled)
{
    // The base sets the state to NORMAL or DISABLED, so the layout shows that state's title and
    // background.
    CCControl::setEnabled(enabled);
    needsLayout();
}

void CCControlButton::setSelected(bool enabled)
{
    // Selection leaves the state as it is. It matters to the zoom in setHighlighted and to touch
    // moves.
    CCControl::setSelected(enabled);
    needsLayout();
}

void CCControlButton::setHighlighted(bool enabled)
{
    // Also for a disabled button: letting go of the highlight returns to normal.
    m_eState = enabled ? CONTROL_STATE_HIGHLIGHTED : CONTROL_STATE_NORMAL;
    // The state is set before the base call, because the base calls needsLayout, which reads
    // m_eState.
    CCControl::setHighlighted(enabled);

    const int zoomTag = static_cast<int>(kZoomActionTag);
    // A zoom still running from an earlier change is stopped, so only one scale action runs at a
    // time.
    if (CCAction* zoom = getActionByTag(zoomTag)) {
        stopAction(zoom);
    }
    needsLayout();
    if (m_zoomOnTouchDown) {
        // The button zooms in only when it is enabled, unselected and being highlighted. In every
        // other case it scales back to 1.0.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomedScale : kNormalScale;
        CCAction* zoomAction = CCScaleTo::create(kZoomDuration, scale);
        zoomAction->setTag(zoomTag);
        runAction(zoomAction);
    }
}

void CCControlButton::needsLayout()
{
    // Layout is skipped while init sets content, which clears this flag until it is done.
    if (!m_bParentInited) {
        return;
    }
    // The nodes shown so far are hidden here, and the new state's nodes are shown at the end, so
    // an old state's label or background never stays visible.
    if (m_titleLabel != nullptr) {
        m_titleLabel->setVisible(false);
    }
    if (m_backgroundSprite != nullptr) {
        m_backgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(m_labelAnchorPoint);

    CCString* title = getTitleForState(m_eState);
    // The new title is retained before the old one is released, because the two may be the same
    // string.
    CC_SAFE_RETAIN(title);
    CC_SAFE_RELEASE(m_currentTitle);
    m_currentTitle = title;
    m_currentTitleColor = getTitleColorForState(m_eState);

    // The current label and background are replaced by the state's entries, or NORMAL's as a
    // fallback.
    setTitleLabel(getTitleLabelForState(m_eState));
    if (auto* text = dynamic_cast<CCLabelProtocol*>(m_titleLabel)) {
        if (m_currentTitle != nullptr) {
            text->setString(m_currentTitle->getCString());
        }
    }
    if (auto* colour = dynamic_cast<CCRGBAProtocol*>(m_titleLabel)) {
        colour->setColor(m_currentTitleColor);
    }
    const CCSize contentSize = getContentSize();
    // Both nodes are first placed at the centre of the old size, so they share one centre for the
    // union below.
    const CCPoint middle(contentSize.width / 2, contentSize.height / 2);
    if (m_titleLabel != nullptr) {
        m_titleLabel->setPosition(middle);
    }

    setBackgroundSprite(getBackgroundSpriteForState(m_eState));
    if (m_backgroundSprite != nullptr) {
        m_backgroundSprite->setPosition(middle);
    }

    const CCSize titleSize = m_titleLabel != nullptr ? m_titleLabel->boundingBox().size : CCSizeZero;
    if (m_backgroundSprite != nullptr) {
        if (m_doesAdjustBackgroundImage) {
            // In adjust mode an 80 by 20 title with margins 12 and 6 gives a 104 by 32 background.
            m_backgroundSprite->setContentSize(
                CCSize(titleSize.width + m_marginH * 2, titleSize.height + m_marginV * 2));
        } else {
            CCSize size = m_backgroundSprite->getPreferredSize();
            // A preferred side of 0 or less takes the title's side.
            if (size.width <= 0) {
                size.width = titleSize.width;
            }
            if (size.height <= 0) {
                size.height = titleSize.height;
            }
            m_backgroundSprite->setContentSize(size);
        }
    }

    // The content size covers both boxes. With both nodes centred on one point, a 104 by 32
    // background around an 80 by 20 title gives 104 by 32.
    const CCRect box = CCControlUtils::CCRectUnion(boxOf(m_titleLabel), boxOf(m_backgroundSprite));
    setContentSize(box.size);

    // The nodes are centred again on the new content size, so for 104 by 32 the centre is (52,
    // 16).
    const CCPoint centre(getContentSize().width / 2, getContentSize().height / 2);
    if (m_titleLabel != nullptr) {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite != nullptr) {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Touches

bool CCControlButton::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // claimsTouchAt checks the box, enabled state, visibility and clipping. Returning false leaves
    // the touch to other delegates.
    if (!claimsTouchAt(pTouch->getLocation())) {
        return false;
    }
    // m_isPushed is set before the handlers run. A selected button is highlighted too, but
    // setHighlighted gives it no zoom.
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // A disabled, released or selected button only drops its highlight and sends no event.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    // There are four cases from inside and highlighted: enter, inside, exit and outside. Entering
    // and leaving also change the highlight.
    const bool inside = isTouchInside(pTouch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
}

void CCControlButton::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // Only a press that began on this button ends here.
    if (!m_isPushed) {
        return;
    }
    // m_isPushed is cleared before the handlers run, so they see a released button.
    m_isPushed = false;
    setHighlighted(false);
    // The box still holds the zoom: the shrinking action has not run yet.
    sendActionsForControlEvents(isTouchInside(pTouch) ? CCControlEventTouchUpInside : CCControlEventTouchUpOutside);
}

void CCControlButton::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    // Unlike ccTouchEnded, this does not check m_isPushed, so the cancel event is sent every time.
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchCancel);
}

} // namespace extension
} // namespace engine
