/*
 * Fills one item cell loaded from a layout: the icon, a quality frame on the border button, name,
 * level and count labels, a strip of gem sockets, and glow layers for artifact and suit. The
 * layout binds members by name and routes the border button's events to _onClickListener. That
 * handler shows a press overlay and reports a completed tap to the delegate. setGemStone builds
 * the gem sockets as nodes tagged by position from 1, and setGemByPos later changes a single
 * socket through that tag.
 */
#include "Equipment/CItemView.h"

#include "LayoutMember.h"
#include "Replay/LoadLayerCCB.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "CCBReader/CCBAnimationManager.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <string>

using namespace engine;
using namespace engine::extension;

namespace {

// Border frames for qualities 1 to 5, in order; setBorder picks entry quality - 1.
const int kQualityFrames[] = {36, 37, 38, 39, 40};

CCSprite* socketSprite(const std::string& frameName)
{
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frameName.c_str());
    if (sprite == nullptr) {
        CCLog("CItemView: no sprite frame %s", frameName.c_str());
        return nullptr;
    }
    // Anchored at the right edge and middle height, so socket images line up by their right edges.
    sprite->setAnchorPoint(CCPoint(1.0f, 0.5f));
    return sprite;
}

CCSprite* emptySocketImage()
{
    // The empty socket image is icon kEmptySocketIcon; a gem's icon is that number plus its
    // childType.
    return socketSprite(FormatString("icon_%d.png", CItemView::kEmptySocketIcon));
}

// The socket's empty image: its one child without the gem tag.
CCNode* emptyImageOf(CCNode* socket)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(socket->getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        if (node->getTag() != CItemView::kGemImageTag) {
            return node;
        }
    }
    return nullptr;
}

} // namespace

CItemView* CItemView::create()
{
    return createLayoutNode<CItemView>();
}

CItemView::~CItemView()
{
    releaseLayoutMember(m_pFullArea);
    releaseLayoutMember(m_pBorder);
    releaseLayoutMember(m_pFrame);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_plevel);
    releaseLayoutMember(m_pcount);
    releaseLayoutMember(m_pStudy);
    releaseLayoutMember(m_pSuitName);
    releaseLayoutMember(m_gray);
    releaseLayoutMember(m_skillgray);
    releaseLayoutMember(m_pSuitNode);
    releaseLayoutMember(m_pGodly);
    releaseLayoutMember(m_pGemNode);
}

void CItemView::onEnter()
{
    CCLayer::onEnter();
}

void CItemView::onExit()
{
    CCLayer::onExit();
}

// ---- setters ----

void CItemView::setBorder(int quality)
{
    // Example: quality 3 picks the third entry, while 0 or 6 log a message and keep the current
    // frame.
    if (quality < 1 || quality > static_cast<int>(sizeof(kQualityFrames) / sizeof(kQualityFrames[0]))) {
        CCLog("CItemView: quality %d has no frame; the frame stays as it is", quality);
        return;
    }
    const std::string name = FormatString("img_%d.png", kQualityFrames[quality - 1]);
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    if (m_pBorder == nullptr || frame == nullptr) {
        CCLog("CItemView: no %s for quality %d; the frame stays as it is",
              m_pBorder == nullptr ? "frame button" : name.c_str(), quality);
        return;
    }
    // Each state gets its own Scale9 sprite made from the same frame, since a node can have only
    // one parent.
    m_pBorder->setBackgroundSpriteForState(CCScale9Sprite::createWithSpriteFrame(frame), CONTROL_STATE_NORMAL);
    m_pBorder->setBackgroundSpriteForState(CCScale9Sprite::createWithSpriteFrame(frame), CONTROL_STATE_HIGHLIGHTED);
}

void CItemView::setFrame(const char* file)
{
    if (m_pFrame == nullptr) {
        return;
    }
    // Icon names come from downloaded tables.
    const std::string name = file != nullptr ? file : "";
    // A name that is not a plain relative name is refused, and the icon is hidden instead of
    // loaded.
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        CCLog("CItemView: icon name \"%s\" refused", name.c_str());
        m_pFrame->setVisible(false);
        return;
    }
    // A failed load also hides the icon, so no picture from an earlier item stays shown.
    if (!m_pFrame->initWithFile(name.c_str())) {
        CCLog("CItemView: icon %s cannot be read", name.c_str());
        m_pFrame->setVisible(false);
        return;
    }
    m_pFrame->setVisible(true);
}

void CItemView::setName(const char* text)
{
    if (m_pName != nullptr) {
        m_pName->setString(text);
    }
}

void CItemView::setNameView(bool visible)
{
    setVisibleIf(m_pName, visible);
}

void CItemView::setNameColor(ccColor3B colour)
{
    if (m_pName != nullptr) {
        m_pName->setColor(colour);
    }
}

void CItemView::setNameFontSize(float size)
{
    if (m_pName != nullptr) {
        m_pName->setFontSize(size);
    }
}

void CItemView::setSuitName(const char* text)
{
    if (m_pSuitName != nullptr) {
        m_pSuitName->setString(text);
        // Setting a suit name also makes the label visible.
        m_pSuitName->setVisible(true);
    }
}

void CItemView::setLevelView(bool visible)
{
    setVisibleIf(m_plevel, visible);
}

void CItemView::setStrengthLevel(int level)
{
    if (m_plevel != nullptr) {
        m_plevel->setString(FormatString("+%d", level).c_str());
    }
}

void CItemView::setCountView(bool visible)
{
    setVisibleIf(m_pcount, visible);
}

void CItemView::setItemCount(int count)
{
    if (m_pcount != nullptr) {
        m_pcount->setString(FormatString("x%d", count).c_str());
    }
}

CCSprite* CItemView::_gemImage(int gemItemId)
{
    const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(gemItemId);
    if (item == nullptr) {
        return nullptr;
    }
    // Example: a gem of childType 3 uses icon kEmptySocketIcon + 3. The sprite is tagged
    // kGemImageTag so setGemByPos can find and replace it.
    CCSprite* gem = socketSprite(FormatString("icon_%d.png", item->childType + kEmptySocketIcon));
    if (gem != nullptr) {
        gem->setTag(kGemImageTag);
    }
    return gem;
}

void CItemView::setGemStone(const google::protobuf::RepeatedPtrField<GemInfo>& gems)
{
    if (m_pGemNode == nullptr) {
        return;
    }
    // Rebuilds the whole strip. Each entry becomes a socket node tagged with its index plus 1, the
    // tag setGemByPos looks up.
    m_pGemNode->removeAllChildren();
    // Laid out by list index, not by the sockets' own positions.
    for (int i = 0; i < gems.size(); ++i) {
        const int gemItemId = gems.Get(i).gemitemid();
        CCNode* socket = CCNode::create();
        float width = 0.0f;
        // Closed entries (negative ids) get an empty node of width 0. Open entries get the empty
        // image, and filled ones also get a gem image on top.
        if (gemItemId >= 0) {
            if (CCSprite* empty = emptySocketImage()) {
                width = empty->getContentSize().width;
                socket->addChild(empty);
            }
            if (gemItemId > 0) {
                if (CCSprite* gem = _gemImage(gemItemId)) {
                    socket->addChild(gem);
                }
            }
        }
        // Each node moves left by its index times the empty image's width. Example: with width 20
        // and the gem node at x 100, entries 0, 1 and 2 sit at 100, 80 and 60; a closed entry's
        // width of 0 leaves it at 100.
        socket->setPosition(
            CCPoint(m_pGemNode->getPositionX() - static_cast<float>(i) * width, m_pGemNode->getPositionY()));
        socket->setTag(i + 1);
        m_pGemNode->addChild(socket);
    }
}

void CItemView::setGemByPos(int pos, int gemItemId)
{
    CCNode* socket = m_pGemNode != nullptr ? m_pGemNode->getChildByTag(pos) : nullptr;
    // Negative ids and positions with no socket node change nothing.
    if (socket == nullptr || gemItemId < 0) {
        return;
    }
    // Emptying first removes a gem image if there is one. Only a socket without a gem image gets a
    // new empty image, shifted left by (pos - 1) widths as in setGemStone.
    if (gemItemId == 0) {
        if (socket->getChildByTag(kGemImageTag) != nullptr) {
            socket->removeChildByTag(kGemImageTag);
            return;
        }
        if (CCSprite* empty = emptySocketImage()) {
            empty->setPositionX(m_pGemNode->getPositionX() -
                                static_cast<float>(pos - 1) * empty->getContentSize().width);
            socket->addChild(empty);
        }
        return;
    }
    // An id without a table row leaves the socket as it is.
    CCSprite* gem = _gemImage(gemItemId);
    if (gem == nullptr) {
        return;
    }
    // One gem per socket, over the socket's empty image wherever that sits.
    socket->removeChildByTag(kGemImageTag);
    if (CCNode* empty = emptyImageOf(socket)) {
        gem->setPosition(empty->getPosition());
    }
    socket->addChild(gem);
}

void CItemView::setGodlyAction()
{
    if (m_pGodly == nullptr) {
        return;
    }
    // Any earlier glow is replaced, not stacked.
    m_pGodly->removeChildByTag(kGlowTag);
    // The glow's own timeline plays by itself.
    CLoadLayerCCB<CCLayer> loader(kGodlyLayout);
    CCNode* glow = loader.getNodeByCCB(nullptr, nullptr);
    if (glow == nullptr) {
        CCLog("CItemView: layout %s cannot be read; no artifact glow", kGodlyLayout);
        return;
    }
    glow->setTag(kGlowTag);
    m_pGodly->addChild(glow);
}

void CItemView::setGodlyActionStop()
{
    // Stopping does nothing unless a glow is present; when one is, every child and action of the
    // node goes, not only the glow.
    if (m_pGodly == nullptr || m_pGodly->getChildByTag(kGlowTag) == nullptr) {
        return;
    }
    m_pGodly->stopAllActions();
    m_pGodly->removeAllChildren();
}

void CItemView::setSuitAction(int suitId)
{
    if (m_pSuitNode == nullptr) {
        return;
    }
    m_pSuitNode->removeChildByTag(kGlowTag);
    // An unknown suit id leaves the node without a glow, since the old one was already removed.
    const SUITATTRINFO* suit = CResourceControl::getInstance()->getResSuitAttr()->getSuitAttrInforById(suitId);
    if (suit == nullptr) {
        return;
    }
    CCBAnimationManager* manager = nullptr;
    CLoadLayerCCB<CCLayer> loader(kSuitLayout);
    CCNode* glow = loader.getNodeByCCB(&manager, nullptr);
    if (glow == nullptr) {
        CCLog("CItemView: layout %s cannot be read; no suit glow", kSuitLayout);
        return;
    }
    if (manager != nullptr) {
        // Plays the sequence named after the suit table's suitId; without an animation manager,
        // the glow is still added.
        manager->runAnimationsForSequenceNamed(FormatString("suit%d", suit->suitId).c_str());
    }
    glow->setTag(kGlowTag);
    m_pSuitNode->addChild(glow);
}

void CItemView::setSuitActionStop()
{
    if (m_pSuitNode == nullptr || m_pSuitNode->getChildByTag(kGlowTag) == nullptr) {
        return;
    }
    m_pSuitNode->stopAllActions();
    m_pSuitNode->removeAllChildren();
}

void CItemView::setSkillGray(bool gray)
{
    if (m_skillgray != nullptr) {
        m_skillgray->setVisible(gray);
        // Clearing the grey turns the name yellow only when the skill grey layer is bound; the
        // study marker follows the grey state either way.
        if (!gray) {
            setNameColor(ccYELLOW);
        }
    }
    setVisibleIf(m_pStudy, gray);
}

void CItemView::setTouchPriority(int priority)
{
    if (m_pBorder != nullptr) {
        // The border button is the cell's touch target, so its priority is the cell's priority.
        m_pBorder->setTouchPriority(priority);
    }
}

CCSize CItemView::getFullSize() const
{
    // Returns zero when full_area is not bound.
    return m_pFullArea != nullptr ? m_pFullArea->getContentSize() : CCSize(0.0f, 0.0f);
}

CCPoint CItemView::getFullSizeOffsetPos()
{
    if (m_pFullArea == nullptr || m_pBorder == nullptr) {
        return CCPoint(0.0f, 0.0f);
    }
    // Both positions pass through world space into this node's space, since the two nodes may have
    // different parents; the result is border minus area.
    const CCPoint border = convertToNodeSpace(m_pBorder->getParent()->convertToWorldSpace(m_pBorder->getPosition()));
    const CCPoint area = convertToNodeSpace(m_pFullArea->getParent()->convertToWorldSpace(m_pFullArea->getPosition()));
    return CCPoint(border.x - area.x, border.y - area.y);
}

// ---- taps ----

void CItemView::_onClickListener(CCObject* /*sender*/, unsigned int event)
{
    switch (event) {
    case CCControlEventTouchDown:
        // The grey overlay marks a press while the finger is down.
        setVisibleIf(m_gray, true);
        break;
    case CCControlEventTouchDragInside: {
        // A drag of the list that holds the cell is a scroll, not a tap.
        auto* owner = dynamic_cast<CCScrollView*>(m_pTouchEventOwner);
        // Only a scroll view that has moved cancels the press; a drag in a cell outside any scroll
        // view keeps it.
        if (owner == nullptr || !owner->isTouchMoved()) {
            break;
        }
        setVisibleIf(m_gray, false);
        if (m_pBorder != nullptr) {
            // Deselecting the button and cancelling its touch means no TouchUpInside follows, so
            // the delegate is not told of a tap.
            m_pBorder->setSelected(false);
            m_pBorder->ccTouchCancelled(nullptr, nullptr);
        }
        break;
    }
    case CCControlEventTouchUpInside:
        setVisibleIf(m_gray, false);
        // A completed tap is the only event reported to the delegate.
        if (m_pDelegate != nullptr) {
            m_pDelegate->onClickItemViewCallBack(this);
        }
        break;
    case CCControlEventTouchUpOutside:
        setVisibleIf(m_gray, false);
        break;
    default:
        break;
    }
}

// ---- layout ----

SEL_MenuHandler CItemView::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CItemView::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only the one selector bound to this cell resolves, and the layout must name it
    // onClickListener.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickListener", cccontrol_selector(CItemView::_onClickListener)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CItemView::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CItemView::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CItemView";
    const char* name = pMemberVariableName;
    // The first binder whose name matches takes the node; false means the name matches none of the
    // thirteen members.
    return bindLayoutMember(page, "full_area", name, pNode, m_pFullArea) ||
           bindLayoutMember(page, "border", name, pNode, m_pBorder) ||
           bindLayoutMember(page, "frame", name, pNode, m_pFrame) ||
           bindLayoutMember(page, "name", name, pNode, m_pName) ||
           bindLayoutMember(page, "level", name, pNode, m_plevel) ||
           bindLayoutMember(page, "count", name, pNode, m_pcount) ||
           bindLayoutMember(page, "study", name, pNode, m_pStudy) ||
           bindLayoutMember(page, "suitName", name, pNode, m_pSuitName) ||
           bindLayoutMember(page, "gray", name, pNode, m_gray) ||
           bindLayoutMember(page, "skillgray", name, pNode, m_skillgray) ||
           bindLayoutMember(page, "suitNode", name, pNode, m_pSuitNode) ||
           bindLayoutMember(page, "godly", name, pNode, m_pGodly) ||
           bindLayoutMember(page, "gemNode", name, pNode, m_pGemNode);
}

bool CItemView::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                          CCBValue* /*pCCBValue*/)
{
    return false;
}

void CItemView::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
