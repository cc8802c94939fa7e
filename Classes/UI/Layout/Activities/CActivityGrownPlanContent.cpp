/*
 * Fills and drives one growth-plan row. The layout loader binds the level anchor, four reward
 * slots, the requirement label and the claim button. onNodeLoaded then hides every slot and adds a
 * bitmap-font level label under the anchor. setContent has to come after loading: it writes the
 * record's level limit into both labels, puts the rewards into the slots and sets the claim button
 * from the bought and claimed flags. A press on the button reports the stored record id to the
 * listener and marks the button claimed.
 */
#include "Activities/CActivityGrownPlanContent.h"

#include "Activities/ActivityCommon.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

CActivityGrownPlanContent* CActivityGrownPlanContent::create()
{
    return createLayoutNode<CActivityGrownPlanContent>();
}

CActivityGrownPlanContent::~CActivityGrownPlanContent()
{
    // Releases the members retained by binding. m_pLevelLabel is not released here, since it is a
    // child of m_pccbPosLevel.
    releaseLayoutMember(m_pccbPosLevel);
    for (CCNode*& slot : m_pccbContent) {
        releaseLayoutMember(slot);
    }
    releaseLayoutMember(m_pccbNeedLevel);
    releaseLayoutMember(m_pPlanGrowBut);
}

void CActivityGrownPlanContent::setContent(const ACTIVITY_INFOR* record, bool bought, bool isClaimed,
                                           CActivityGrownPlanContentDelegate* listener)
{
    // The listener is set before the null check. With a null record, the labels, slots, button and
    // m_nRecordId keep their previous values.
    m_pListener = listener;
    if (record == nullptr) {
        return;
    }
    m_nRecordId = record->id;
    if (m_pLevelLabel != nullptr) {
        // Example: a limit of 30 shows as "30" here and also inside the requirement text below.
        m_pLevelLabel->setString(FormatString("%d", record->limit).c_str());
    }
    setLabelText(m_pccbNeedLevel, FormatString("玩家达到%d级即可", record->limit));
    RewardIconStyle style;
    style.godlyListOnlyWhenAny = true;
    // Shows the record's rewards in the four slots that onNodeLoaded hid.
    fillRewardIcons(m_pccbContent, record->rewardInfo, this, style);

    if (m_pPlanGrowBut == nullptr) {
        return;
    }
    // The button has three states. Not bought: disabled. Claimed: marked claimed. Otherwise:
    // enabled once the player's level reaches the limit. For example, level 19 against a limit of
    // 20 stays disabled.
    if (!bought) {
        m_pPlanGrowBut->setEnabled(false);
    } else if (isClaimed) {
        markActivityClaimed(m_pPlanGrowBut);
    } else {
        m_pPlanGrowBut->setEnabled(CDataCenter::getInstance()->getPlayerDataCenter()->getLevel() >= record->limit);
    }
}

void CActivityGrownPlanContent::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pListener == nullptr) {
        return;
    }
    m_pListener->activityPlanGrow(m_nRecordId);
    // The button is marked claimed right after the request, without waiting for the reply; the
    // page records the id only when the claim reply arrives.
    markActivityClaimed(m_pPlanGrowBut);
}

void CActivityGrownPlanContent::onClickItemViewCallBack(CItemView* icon)
{
    // Tapping a reward icon opens its equipment card.
    openRewardEquipmentCard(icon);
}

// ---- layout ----

SEL_MenuHandler CActivityGrownPlanContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityGrownPlanContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivityGrownPlanContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityGrownPlanContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityGrownPlanContent";
    const char* n = pMemberVariableName;
    // The slots bind in order, content1 to content4 into indices 0 to 3; the first matching name
    // wins.
    return bindLayoutMember(page, "posLevel", n, pNode, m_pccbPosLevel) ||
           bindLayoutMember(page, "content1", n, pNode, m_pccbContent[0]) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent[1]) ||
           bindLayoutMember(page, "content3", n, pNode, m_pccbContent[2]) ||
           bindLayoutMember(page, "content4", n, pNode, m_pccbContent[3]) ||
           bindLayoutMember(page, "needLevel", n, pNode, m_pccbNeedLevel) ||
           bindLayoutMember(page, "planGrowBut", n, pNode, m_pPlanGrowBut);
}

void CActivityGrownPlanContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCNode* slot : m_pccbContent) {
        // Every slot starts hidden, before setContent fills the rewards.
        setVisibleIf(slot, false);
    }
    if (m_pccbPosLevel != nullptr) {
        m_pLevelLabel = CCLabelBMFont::create("", "wenzi.fnt");
        if (m_pLevelLabel != nullptr) {
            // Uses the placeholder's anchor point, so the label sits the same way as the anchor
            // node.
            m_pLevelLabel->setAnchorPoint(m_pccbPosLevel->getAnchorPoint());
            m_pccbPosLevel->addChild(m_pLevelLabel);
        }
    }
}
