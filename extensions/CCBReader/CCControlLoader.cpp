/*
 * Applies properties read from a layout file to control nodes, in two layers. CCControlLoader sets
 * the enabled and selected flags and the control-event target on any CCControl.
 * CCControlButtonLoader builds a CCControlButton and sets its per-state titles, fonts, colours,
 * backgrounds and sizing. Every handler compares the property name with strcmp and forwards any
 * name it does not know to its base class, so a button property travels from CCControlButtonLoader
 * to CCControlLoader to CCNodeLoader until one of them takes it. The handlers cast the node
 * without a check, so the reader must pass each loader only nodes of the matching type.
 */
#include "CCBReader/CCControlLoader.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCString.h"

#include <cstring>

namespace engine {
namespace extension {

// Shared by every control loader: when a subclass override does not match a name, the name lands
// here before the plain node handler. Example: a button's "enabled" check is missed by
// CCControlButtonLoader, matched here, and becomes setEnabled(pCheck).
void CCControlLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                            CCBReader* pCCBReader)
{
    // static_cast with no type check: pNode must really be a CCControl for the setter calls below
    // to be valid.
    auto* node = static_cast<CCControl*>(pNode);
    if (std::strcmp(pPropertyName, "enabled") == 0) {
        node->setEnabled(pCheck);
    } else if (std::strcmp(pPropertyName, "selected") == 0) {
        node->setSelected(pCheck);
    } else {
        // Names not specific to controls fall through to the generic node loader.
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
    }
}

// Wires the control's event callback. The block data carries the target object, the handler
// selector and the event mask, and all three are passed unchanged to
// addTargetWithActionForControlEvents.
void CCControlLoader::onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                     BlockCCControlData* pBlockCCControlData, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControl*>(pNode);
    if (std::strcmp(pPropertyName, "ccControl") == 0) {
        // A "ccControl" property with null data registers nothing. Unlike an unknown name, it is
        // not forwarded either, so the control gets no callback from the layout.
        if (pBlockCCControlData != nullptr) {
            node->addTargetWithActionForControlEvents(pBlockCCControlData->mTarget,
                                                      pBlockCCControlData->mSELCCControlHandler,
                                                      pBlockCCControlData->mControlEvents);
        }
    } else {
        CCNodeLoader::onHandlePropTypeBlockCCControl(pNode, pParent, pPropertyName, pBlockCCControlData, pCCBReader);
    }
}

// Factory used when registering the loader. The new object's initial reference goes to
// autorelease(), so the caller gets no ownership and must retain it to keep it.
CCControlButtonLoader* CCControlButtonLoader::loader()
{
    auto* loader = new CCControlButtonLoader();
    loader->autorelease();
    return loader;
}

// Parent and reader are unused: every button starts as a default CCControlButton, and the property
// handlers then fill it in.
CCNode* CCControlButtonLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCControlButton::create();
}

// Only "zoomOnTouchDown" is button-specific. "enabled" and "selected" pass on to CCControlLoader,
// so a check name is looked up first for the button, then for the control, then for the node.
void CCControlButtonLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  bool pCheck, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    if (std::strcmp(pPropertyName, "zoomOnTouchDown") == 0) {
        node->setZoomOnTouchDown(pCheck);
    } else {
        CCControlLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
    }
}

// The suffix after the bar picks the control state: "title|1" sets the normal title, "|2" the
// highlighted one and "|3" the disabled one. The text is wrapped in a new CCString because
// setTitleForState takes a CCString pointer.
void CCControlButtonLoader::onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   const char* pString, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    if (std::strcmp(pPropertyName, "title|1") == 0) {
        node->setTitleForState(CCString::create(pString), CONTROL_STATE_NORMAL);
    } else if (std::strcmp(pPropertyName, "title|2") == 0) {
        node->setTitleForState(CCString::create(pString), CONTROL_STATE_HIGHLIGHTED);
    } else if (std::strcmp(pPropertyName, "title|3") == 0) {
        node->setTitleForState(CCString::create(pString), CONTROL_STATE_DISABLED);
    } else {
        CCControlLoader::onHandlePropTypeString(pNode, pParent, pPropertyName, pString, pCCBReader);
    }
}

// Uses the same state suffixes as the titles; for example, "titleTTF|2" sets the font used while
// the button is highlighted.
void CCControlButtonLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                    const char* pFontTTF, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    if (std::strcmp(pPropertyName, "titleTTF|1") == 0) {
        node->setTitleTTFForState(pFontTTF, CONTROL_STATE_NORMAL);
    } else if (std::strcmp(pPropertyName, "titleTTF|2") == 0) {
        node->setTitleTTFForState(pFontTTF, CONTROL_STATE_HIGHLIGHTED);
    } else if (std::strcmp(pPropertyName, "titleTTF|3") == 0) {
        node->setTitleTTFForState(pFontTTF, CONTROL_STATE_DISABLED);
    } else {
        CCControlLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
    }
}

// Font size per state with the same suffixes. For example, "titleTTFSize|3" with 12.0 calls
// setTitleTTFSizeForState(12.0, CONTROL_STATE_DISABLED).
void CCControlButtonLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                       float pFloatScale, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    if (std::strcmp(pPropertyName, "titleTTFSize|1") == 0) {
        node->setTitleTTFSizeForState(pFloatScale, CONTROL_STATE_NORMAL);
    } else if (std::strcmp(pPropertyName, "titleTTFSize|2") == 0) {
        node->setTitleTTFSizeForState(pFloatScale, CONTROL_STATE_HIGHLIGHTED);
    } else if (std::strcmp(pPropertyName, "titleTTFSize|3") == 0) {
        node->setTitleTTFSizeForState(pFloatScale, CONTROL_STATE_DISABLED);
    } else {
        CCControlLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
    }
}

void CCControlButtonLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  CCPoint pPoint, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    // Sets the title label's anchor through setLabelAnchorPoint. Other point names go up the chain
    // to CCControlLoader and then to the node loader.
    if (std::strcmp(pPropertyName, "labelAnchorPoint") == 0) {
        node->setLabelAnchorPoint(pPoint);
    } else {
        CCControlLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
    }
}

void CCControlButtonLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCSize pSize, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    // The property name is spelled "preferedSize" and must match the layout data exactly, while
    // the setter it feeds is setPreferredSize.
    if (std::strcmp(pPropertyName, "preferedSize") == 0) {
        node->setPreferredSize(pSize);
    } else {
        CCControlLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
    }
}

void CCControlButtonLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                        CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    // For a matched state, a null frame is skipped: that state's background stays unchanged, and
    // the name is not forwarded to the base loader.
    if (std::strcmp(pPropertyName, "backgroundSpriteFrame|1") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setBackgroundSpriteFrameForState(pCCSpriteFrame, CONTROL_STATE_NORMAL);
        }
    } else if (std::strcmp(pPropertyName, "backgroundSpriteFrame|2") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setBackgroundSpriteFrameForState(pCCSpriteFrame, CONTROL_STATE_HIGHLIGHTED);
        }
    } else if (std::strcmp(pPropertyName, "backgroundSpriteFrame|3") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setBackgroundSpriteFrameForState(pCCSpriteFrame, CONTROL_STATE_DISABLED);
        }
    } else {
        CCControlLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

void CCControlButtonLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCControlButton*>(pNode);
    // Title colour per state. ccColor3B has no alpha channel, so no title transparency is set
    // here.
    if (std::strcmp(pPropertyName, "titleColor|1") == 0) {
        node->setTitleColorForState(pCCColor3B, CONTROL_STATE_NORMAL);
    } else if (std::strcmp(pPropertyName, "titleColor|2") == 0) {
        node->setTitleColorForState(pCCColor3B, CONTROL_STATE_HIGHLIGHTED);
    } else if (std::strcmp(pPropertyName, "titleColor|3") == 0) {
        node->setTitleColorForState(pCCColor3B, CONTROL_STATE_DISABLED);
    } else {
        CCControlLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
