/*
 * Fills one festival reward row from a config step and the player's added amount. The panel's
 * table creates the row and calls setContent with the step, whether it is claimed, and the panel
 * as delegate. The claim button reports the step id back through the delegate, and reward icons
 * open their item card when tapped. onNodeLoaded runs after the layout binds its members, hiding
 * the four icon slots and adding the threshold label that setContent writes to.
 */
#include "Activities/CActivityFestivalContent.h"

#include "Activities/ActivityCommon.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResFestivalRewardConfig.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"

using namespace engine;
using namespace engine::extension;

CActivityFestivalContent* CActivityFestivalContent::create()
{
    return createLayoutNode<CActivityFestivalContent>();
}

CActivityFestivalContent::~CActivityFestivalContent()
{
    releaseLayoutMember(m_pccbGoldContent);
    releaseLayoutMember(m_pccbGoldNeed);
    // All four icon slots are released, whether or not they were bound.
    for (CCNode*& slot : m_pccbContent) {
        releaseLayoutMember(slot);
    }
    releaseLayoutMember(m_pAwardBut);
}

void CActivityFestivalContent::onEnter()
{
    CCLayer::onEnter();
    // Touch is enabled on every enter, so the row takes touches while it is on screen.
    setTouchEnabled(true);
}

void CActivityFestivalContent::setContent(const FESTIVALREWARD* record, long long addAmount, bool got,
                                          CActivityFestivalContentDelegate* delegate)
{
    // The delegate is stored before the null check, so a row with no step still has it.
    m_pDelegate = delegate;
    if (record == nullptr) {
        return;
    }
    m_nRewardInforId = record->id;
    if (m_pGoldLabel != nullptr) {
        // The threshold is shown divided by 10; for example, a limit of 3000 shows "300".
        m_pGoldLabel->setString(FormatString("%d", record->limit / 10).c_str());
    }
    // For example, with limit 3000 and addAmount 1200, missing is 1800 and the text reads 180. An
    // amount above the limit makes missing negative and the last argument false.
    const long long missing = static_cast<long long>(record->limit) - addAmount;
    showStillNeeded(m_pccbGoldNeed, stillNeededMarkup(FormatString("%lld", missing / 10)), missing >= 0);

    RewardIconStyle style;
    style.touchPriority = kIconPriority;
    // Icon taps go to this row's onClickItemViewCallBack.
    fillRewardIcons(m_pccbContent, record->rewardInfo, this, style);

    if (m_pAwardBut == nullptr) {
        return;
    }
    if (got) {
        // A claimed step is marked claimed whatever the amount.
        markActivityClaimed(m_pAwardBut);
    } else {
        // The button is enabled only once the amount reaches the limit; for example, addAmount
        // 3000 against limit 3000 gives 0, which enables it.
        m_pAwardBut->setEnabled(missing <= 0);
    }
}

void CActivityFestivalContent::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pDelegate == nullptr) {
        return;
    }
    // The button is marked claimed as soon as the request is sent, before the reply. The panel's
    // next table rebuild sets it from the claimed ids again.
    m_pDelegate->activityFestival(m_nRewardInforId);
    markActivityClaimed(m_pAwardBut);
}

void CActivityFestivalContent::onClickItemViewCallBack(CItemView* icon)
{
    // A tapped reward icon opens its equipment card.
    openRewardEquipmentCard(icon);
}

// ---- layout ----

SEL_MenuHandler CActivityFestivalContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityFestivalContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                             const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivityFestivalContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityFestivalContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                         CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityFestivalContent";
    const char* n = pMemberVariableName;
    // Binds the seven layout names, each to its own member.
    return bindLayoutMember(page, "goldContent", n, pNode, m_pccbGoldContent) ||
           bindLayoutMember(page, "content1", n, pNode, m_pccbContent[0]) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent[1]) ||
           bindLayoutMember(page, "content3", n, pNode, m_pccbContent[2]) ||
           bindLayoutMember(page, "content4", n, pNode, m_pccbContent[3]) ||
           bindLayoutMember(page, "goldNeed", n, pNode, m_pccbGoldNeed) ||
           bindLayoutMember(page, "awardBut", n, pNode, m_pAwardBut);
}

void CActivityFestivalContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // All four slots start hidden, and setContent's fillRewardIcons works on them afterwards.
    for (CCNode* slot : m_pccbContent) {
        setVisibleIf(slot, false);
    }
    if (m_pccbGoldContent != nullptr) {
        // The label is added as a child of goldContent with the same anchor, and is not released
        // in the destructor.
        m_pGoldLabel = CCLabelBMFont::create("", "wenzi.fnt");
        if (m_pGoldLabel != nullptr) {
            m_pGoldLabel->setAnchorPoint(m_pccbGoldContent->getAnchorPoint());
            m_pccbGoldContent->addChild(m_pGoldLabel);
        }
    }
}
