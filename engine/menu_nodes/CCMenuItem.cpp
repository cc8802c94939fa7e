/*
 * Implements the menu item base and two image-based items. The base keeps the selected and enabled
 * flags, a target object with its selector, and an optional script tap handler. While the item is
 * enabled, activate fires the selector and then the script event. The sprite item holds up to
 * three looks as child nodes, and each select, unselect, real enable change or new image resets
 * which of them is visible. The image item builds those looks from sprite frames, making one new
 * sprite per call.
 */
#include "menu_nodes/CCMenuItem.h"

#include "script_support/CCScriptSupport.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

namespace {

// Child tags given to the normal, selected and disabled looks.
enum {
    kNormalTag = 1,
    kSelectedTag = 2,
    kDisableTag = 3,
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CCMenuItem

CCMenuItem::CCMenuItem()
    : m_bSelected(false), m_bEnabled(false), m_pListener(nullptr), m_pfnSelector(nullptr), m_nScriptTapHandler(0)
{}

// Removes any handler still registered, so it leaves the script engine before the item goes.
CCMenuItem::~CCMenuItem()
{
    unregisterScriptTapHandler();
}

void CCMenuItem::selected()
{
    m_bSelected = true;
}

void CCMenuItem::unselected()
{
    m_bSelected = false;
}

// The previous handler is removed from the script engine first, so registering twice keeps only
// the latest one.
void CCMenuItem::registerScriptTapHandler(int nHandler)
{
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void CCMenuItem::unregisterScriptTapHandler()
{
    // Zero means no handler. The id is reset even when there is no script engine to remove it
    // from.
    if (m_nScriptTapHandler != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(m_nScriptTapHandler);
        }
        m_nScriptTapHandler = 0;
    }
}

// A disabled item does nothing. Otherwise the native selector runs when both a listener and a
// selector are set, and then the script event is sent if the item has a script type, so both can
// fire for one tap.
void CCMenuItem::activate()
{
    if (!m_bEnabled) {
        return;
    }
    if (m_pListener != nullptr && m_pfnSelector != nullptr) {
        (m_pListener->*m_pfnSelector)(this);
    }
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->executeMenuItemEvent(this);
        }
    }
}

void CCMenuItem::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

bool CCMenuItem::isEnabled()
{
    return m_bEnabled;
}

bool CCMenuItem::isSelected()
{
    return m_bSelected;
}

// Offsets the position by the anchor's share of the size. For example, position (100, 50), size 40
// x 20 and anchor (0.5, 0.5) give a box at (80, 40) sized 40 x 20.
CCRect CCMenuItem::rect()
{
    return CCRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

void CCMenuItem::setTarget(CCObject* rec, SEL_MenuHandler selector)
{
    m_pListener = rec;
    m_pfnSelector = selector;
}

// ---------------------------------------------------------------------------------------------
// CCMenuItemSprite

CCMenuItemSprite::CCMenuItemSprite() : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr) {}

// Centres the anchor, enables the item and installs the looks, any of which may be null. The
// content size follows the normal look, and cascading lets the item's colour and opacity reach
// whichever look is shown.
bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                            CCObject* target, SEL_MenuHandler selector)
{
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setTarget(target, selector);
    m_bEnabled = true;
    m_bSelected = false;

    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);

    if (m_pNormalImage != nullptr) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

CCNode* CCMenuItemSprite::getNormalImage()
{
    return m_pNormalImage;
}

// All three image setters follow this pattern. Passing the current node returns at once, so the
// same node is never added and then removed. The new node is added before the old one is removed
// with cleanup, and each look is anchored at its lower left so it fills the item's box from the
// origin.
void CCMenuItemSprite::setNormalImage(CCNode* pImage)
{
    if (pImage == m_pNormalImage) {
        return;
    }
    if (pImage != nullptr) {
        addChild(pImage, 0, kNormalTag);
        pImage->setAnchorPoint(CCPoint(0.0f, 0.0f));
    }
    if (m_pNormalImage != nullptr) {
        removeChild(m_pNormalImage, true);
    }
    m_pNormalImage = pImage;
    // Only the normal look sets the content size; the selected and disabled looks never change it.
    if (m_pNormalImage != nullptr) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    updateImagesVisibility();
}

CCNode* CCMenuItemSprite::getSelectedImage()
{
    return m_pSelectedImage;
}

void CCMenuItemSprite::setSelectedImage(CCNode* pImage)
{
    if (pImage == m_pSelectedImage) {
        return;
    }
    if (pImage != nullptr) {
        addChild(pImage, 0, kSelectedTag);
        pImage->setAnchorPoint(CCPoint(0.0f, 0.0f));
    }
    if (m_pSelectedImage != nullptr) {
        removeChild(m_pSelectedImage, true);
    }
    m_pSelectedImage = pImage;
    updateImagesVisibility();
}

CCNode* CCMenuItemSprite::getDisabledImage()
{
    return m_pDisabledImage;
}

void CCMenuItemSprite::setDisabledImage(CCNode* pImage)
{
    if (pImage == m_pDisabledImage) {
        return;
    }
    if (pImage != nullptr) {
        addChild(pImage, 0, kDisableTag);
        pImage->setAnchorPoint(CCPoint(0.0f, 0.0f));
    }
    if (m_pDisabledImage != nullptr) {
        removeChild(m_pDisabledImage, true);
    }
    m_pDisabledImage = pImage;
    updateImagesVisibility();
}

// Without a normal look only the flag changes. Otherwise the selected look replaces the normal one
// if there is one, and the normal look stays if there is not. The enabled state is not checked
// here.
void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    if (m_pNormalImage == nullptr) {
        return;
    }
    if (m_pDisabledImage != nullptr) {
        m_pDisabledImage->setVisible(false);
    }
    if (m_pSelectedImage != nullptr) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (m_pNormalImage == nullptr) {
        return;
    }
    // Brings back the normal look and hides the other two, whatever the enabled state.
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage != nullptr) {
        m_pSelectedImage->setVisible(false);
    }
    if (m_pDisabledImage != nullptr) {
        m_pDisabledImage->setVisible(false);
    }
}

// Only a real change touches the looks, so setting the current value again leaves a selected look
// showing.
void CCMenuItemSprite::setEnabled(bool bEnabled)
{
    if (m_bEnabled != bEnabled) {
        CCMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

// The disabled look is shown only when the item is disabled and has one; otherwise the normal look
// shows. In both branches the selected look is hidden.
void CCMenuItemSprite::updateImagesVisibility()
{
    if (m_bEnabled || m_pDisabledImage == nullptr) {
        if (m_pNormalImage != nullptr) {
            m_pNormalImage->setVisible(true);
        }
        if (m_pSelectedImage != nullptr) {
            m_pSelectedImage->setVisible(false);
        }
        if (m_pDisabledImage != nullptr) {
            m_pDisabledImage->setVisible(false);
        }
    } else {
        if (m_pNormalImage != nullptr) {
            m_pNormalImage->setVisible(false);
        }
        if (m_pSelectedImage != nullptr) {
            m_pSelectedImage->setVisible(false);
        }
        m_pDisabledImage->setVisible(true);
    }
}

// ---------------------------------------------------------------------------------------------
// CCMenuItemImage

CCMenuItemImage::CCMenuItemImage() = default;

CCMenuItemImage::~CCMenuItemImage() = default;

// Two-step creation: init, then autorelease on success, or delete and return null on failure.
CCMenuItemImage* CCMenuItemImage::create()
{
    auto* pRet = new CCMenuItemImage();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Gives an enabled item with no looks and no target. The looks come later through the sprite-frame
// setters.
bool CCMenuItemImage::init()
{
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Each call wraps the frame in a new sprite, which replaces the previous look as a child.
void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame)
{
    setNormalImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame)
{
    setSelectedImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame)
{
    setDisabledImage(CCSprite::createWithSpriteFrame(frame));
}

} // namespace engine
