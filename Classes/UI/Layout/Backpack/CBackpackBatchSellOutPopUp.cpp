/*
 * Counts the bag pieces of each quality from 1 to 4 and sells one quality at a time through a
 * delegate. When the layout loads, onNodeLoaded first raises the buttons ahead of the layer's
 * touch handler, then categorizeEquipQuality groups bag ids by quality into m_mapQualityEquipList
 * and writes one "name*count" label per quality. A sell button reads that same map in
 * sendBatchEquipSell, drops pieces that carry gems, hands the rest to the delegate set by
 * importData, and closes the popup. The map is not refreshed while the popup is open.
 */
#include "Backpack/CBackpackBatchSellOutPopUp.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

EquipData* equipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

} // namespace

CBackpackBatchSellOutPopUp* CBackpackBatchSellOutPopUp::create()
{
    return createLayoutNode<CBackpackBatchSellOutPopUp>();
}

CBackpackBatchSellOutPopUp::~CBackpackBatchSellOutPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pWhiteEquipLabel);
    releaseLayoutMember(m_pGreenEquipLabel);
    releaseLayoutMember(m_pBlueEquipLabel);
    releaseLayoutMember(m_pPurpleEquipLabel);
}

void CBackpackBatchSellOutPopUp::importData(void* data)
{
    // The factory's data pointer is cast straight back, so the caller must pass a pointer already
    // converted to CBackpackBatchSellOutPopUpDelegate*, not a pointer to a derived class.
    m_pDelegate = static_cast<CBackpackBatchSellOutPopUpDelegate*>(data);
}

void CBackpackBatchSellOutPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CBackpackBatchSellOutPopUp::onExit()
{
    CCLayer::onExit();
    // The targeted delegate added in registerWithTouchDispatcher is removed on exit, so the
    // dispatcher keeps no pointer to a popup that has left the scene.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CBackpackBatchSellOutPopUp::registerWithTouchDispatcher()
{
    // The popup swallows at kTouchPriority (-1), so touches do not reach the page below. The
    // buttons sit at kButtonPriority (-2) and are served first, because the dispatcher serves
    // lower values earlier.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBackpackBatchSellOutPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // The handler returns true in both cases and so claims the touch. A tap that closes the popup
    // therefore does not fall through to the page.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CBackpackBatchSellOutPopUp::_close()
{
    leaveScene(this);
}

// ---- counting and selling ----

void CBackpackBatchSellOutPopUp::categorizeEquipQuality()
{
    m_mapQualityEquipList.clear();
    EquipData* store = equipStore();
    CResEquipment* table = CResourceControl::getInstance()->getResEquipment();
    // A piece is not counted if its id has no store entry, it has no table row, or its quality
    // lies outside 1 to 4.
    for (int i = 0; i < store->bag_size(); ++i) {
        const EquipInfo* piece = store->getByID(store->getByIndex_bag(i));
        const EQUIPMENT* row = piece != nullptr ? table->getEquitment(piece->baseid()) : nullptr;
        if (row != nullptr && row->quality >= kFirstQuality && row->quality <= kLastQuality) {
            m_mapQualityEquipList[row->quality].push_back(piece->equipid());
        }
    }
    const char* const names[] = {"白色装备", "绿色装备", "蓝色装备", "紫色装备"};
    // Every quality from 1 to 4 gets a label even when empty: a quality with no list shows a count
    // of 0.
    for (int quality = kFirstQuality; quality <= kLastQuality; ++quality) {
        if (CCLabelTTF* label = qualityLabel(quality)) {
            auto found = m_mapQualityEquipList.find(quality);
            const int count = found != m_mapQualityEquipList.end() ? static_cast<int>(found->second.size()) : 0;
            // The names are indexed from kFirstQuality, so quality 3 reads names[2].
            label->setString(FormatString("%s*%d", names[quality - kFirstQuality], count).c_str());
        }
    }
}

CCLabelTTF* CBackpackBatchSellOutPopUp::qualityLabel(int quality) const
{
    // Qualities 1 to 4 map to the four labels. Any other value, or a label the layout did not
    // bind, gives nullptr, which categorizeEquipQuality skips.
    switch (quality) {
    case 1:
        return m_pWhiteEquipLabel;
    case 2:
        return m_pGreenEquipLabel;
    case 3:
        return m_pBlueEquipLabel;
    case 4:
        return m_pPurpleEquipLabel;
    default:
        return nullptr;
    }
}

bool CBackpackBatchSellOutPopUp::_filterEquipForGem(long long equipId)
{
    const EquipInfo* piece = equipStore()->getByID(equipId);
    if (piece == nullptr) {
        // A piece missing from the store counts as gem-free, so sendBatchEquipSell keeps it in the
        // list it sends.
        return false;
    }
    return hasInlaidGem(*piece);
}

void CBackpackBatchSellOutPopUp::sendBatchEquipSell(int quality)
{
    auto found = m_mapQualityEquipList.find(quality);
    // A quality with no list, or an empty one, sends nothing to the delegate.
    if (found == m_mapQualityEquipList.end() || found->second.empty()) {
        return;
    }
    std::list<long long> sellable;
    for (long long id : found->second) {
        if (!_filterEquipForGem(id)) {
            sellable.push_back(id);
        }
    }
    if (m_pDelegate != nullptr) {
        // The flag is true when at least one piece was dropped. Five pieces, two of them with
        // gems, give a list of three and true. Five pieces that all carry gems give an empty list
        // and still true.
        m_pDelegate->onSellEquipList(sellable, sellable.size() < found->second.size());
    }
}

void CBackpackBatchSellOutPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CBackpackBatchSellOutPopUp::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CBackpackBatchSellOutPopUp::onSellWhiteEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The delegate is told before the popup leaves its scene; the same order holds for the other
    // three sell buttons.
    sendBatchEquipSell(1);
    _close();
}

void CBackpackBatchSellOutPopUp::onSellGreenEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    sendBatchEquipSell(2);
    _close();
}

void CBackpackBatchSellOutPopUp::onSellBlueEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    sendBatchEquipSell(3);
    _close();
}

void CBackpackBatchSellOutPopUp::onSellPurpleEquip(CCObject* /*sender*/, unsigned int /*event*/)
{
    sendBatchEquipSell(4);
    _close();
}

void CBackpackBatchSellOutPopUp::adjustChildrenTouchPriority()
{
    // Runs on load, before any tap can arrive, so the buttons are asked before the layer's own
    // swallowing handler.
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}

// ---- layout ----

SEL_MenuHandler CBackpackBatchSellOutPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                           const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBackpackBatchSellOutPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                               const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CBackpackBatchSellOutPopUp::onClose)},
        {"onClickClose", cccontrol_selector(CBackpackBatchSellOutPopUp::onClickClose)},
        {"onSellWhiteEquip", cccontrol_selector(CBackpackBatchSellOutPopUp::onSellWhiteEquip)},
        {"onSellGreenEquip", cccontrol_selector(CBackpackBatchSellOutPopUp::onSellGreenEquip)},
        {"onSellBlueEquip", cccontrol_selector(CBackpackBatchSellOutPopUp::onSellBlueEquip)},
        {"onSellPurpleEquip", cccontrol_selector(CBackpackBatchSellOutPopUp::onSellPurpleEquip)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CBackpackBatchSellOutPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CBackpackBatchSellOutPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                           CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBackpackBatchSellOutPopUp";
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "text_white_equip", pMemberVariableName, pNode, m_pWhiteEquipLabel) ||
           bindLayoutMember(page, "text_green_equip", pMemberVariableName, pNode, m_pGreenEquipLabel) ||
           bindLayoutMember(page, "text_blue_equip", pMemberVariableName, pNode, m_pBlueEquipLabel) ||
           bindLayoutMember(page, "text_purple_equip", pMemberVariableName, pNode, m_pPurpleEquipLabel);
}

void CBackpackBatchSellOutPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    adjustChildrenTouchPriority();
    // This is the only place counting happens: a bag changed while the popup is open keeps the old
    // counts and lists.
    categorizeEquipQuality();
}
