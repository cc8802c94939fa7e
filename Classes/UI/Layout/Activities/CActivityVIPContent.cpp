/*
 * Fills one reward row of the VIP welfare list from an activity record. The layout reader hands
 * each named node to onAssignCCBMemberVariable. That method binds posVIP itself and passes every
 * other name to the shared reward slot set. onNodeLoaded then hides all content slots and builds
 * the VIP label at posVIP. setContent, called after loading, writes the record's limit into that
 * label and fills the slots from its rewards with this row as the item view delegate, so a tapped
 * equipment icon comes back to onClickItemViewCallBack and opens its card.
 */
#include "Activities/CActivityVIPContent.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"

#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CActivityVIPContent* CActivityVIPContent::create()
{
    return createLayoutNode<CActivityVIPContent>();
}

CActivityVIPContent::~CActivityVIPContent()
{
    releaseLayoutMember(m_pccbPosVIP);
    _slotMembers().release();
}

// Rebuilt from the member arrays on each call, so binding, filling, reading and releasing all work
// on the same ten slots.
RewardSlotMembers CActivityVIPContent::_slotMembers()
{
    return RewardSlotMembers{m_pccbContent,    m_pccbViewContent,  m_pccbItemNode, m_pccbContentSprite,
                             m_pccbContentDec, m_pccbContentCount, kSlots};
}

void CActivityVIPContent::setContent(const ACTIVITY_INFOR* record)
{
    // A null record leaves the row as it is.
    if (record == nullptr) {
        return;
    }
    // Null until onNodeLoaded has run _createVIP; before that the level is not written and only
    // the slots are filled.
    if (m_pVipLabel != nullptr) {
        m_pVipLabel->setString(FormatString("%d", record->limit).c_str());
    }
    fillRewardSlots(_slotMembers().all(), record->rewardInfo, this);
}

void CActivityVIPContent::onClickItemViewCallBack(CItemView* icon)
{
    openRewardEquipmentCard(icon);
}

// ---- layout ----

SEL_MenuHandler CActivityVIPContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityVIPContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CActivityVIPContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityVIPContent";
    const char* n = pMemberVariableName;
    if (bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP)) {
        return true;
    }
    // Names other than posVIP go to the slot set, whose answer tells the reader whether the name
    // was taken.
    return _slotMembers().bind(page, n, pNode);
}

void CActivityVIPContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Every slot is hidden first; which ones show again is left to fillRewardSlots when setContent
    // runs.
    for (CCNode* slot : m_pccbContent) {
        setVisibleIf(slot, false);
    }
    _createVIP();
}

void CActivityVIPContent::_createVIP()
{
    m_pVipLabel = createRowVipLabel(m_pccbPosVIP);
}
