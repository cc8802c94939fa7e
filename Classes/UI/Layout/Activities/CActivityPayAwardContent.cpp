/*
 * Fills and runs one cumulative-recharge row. The layout binds the named members; onNodeLoaded
 * then hides the four reward slots and adds a bitmap-font label inside goldContent. The panel
 * calls setContent for each cell. It writes the target text, fills the reward icons, and shows
 * either the first-recharge mark or the cumulative mark with the amount still missing. It then
 * sets the claim button's state. Pressing the button passes the record id to the delegate and
 * marks the button claimed at once.
 */
#include "Activities/CActivityPayAwardContent.h"

#include "Activities/ActivityCommon.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CActivityPayAwardContent* CActivityPayAwardContent::create()
{
    return createLayoutNode<CActivityPayAwardContent>();
}

CActivityPayAwardContent::~CActivityPayAwardContent()
{
    // Each bound node was retained when it was bound and is released here; m_pGoldLabel is not,
    // because it is only a child of goldContent.
    for (CCNode*& slot : m_pccbContent) {
        releaseLayoutMember(slot);
    }
    releaseLayoutMember(m_pccbFirCharge);
    releaseLayoutMember(m_pGoldNeed);
    releaseLayoutMember(m_pLeiji);
    releaseLayoutMember(m_pGoldContent);
    releaseLayoutMember(m_pAwardBut);
}

std::string CActivityPayAwardContent::targetText(int limit)
{
    // With a limit of 250000, 250000 / 100000 is 2 and the text is "2W". With 5000 the test fails
    // and the text is "500". Division truncates, so 190000 reads "1W".
    if (limit / 100000 >= 1) {
        return FormatString("%dW", limit / 100000);
    }
    return FormatString("%d", limit / 10);
}

void CActivityPayAwardContent::setContent(const ACTIVITY_INFOR* record, bool isFirst, bool isClaimed,
                                          CActivityPayAwardContentDelegate* listener)
{
    // The listener is stored even when the record is null and nothing else gets filled.
    m_pListener = listener;
    if (record == nullptr) {
        return;
    }
    m_nRecordId = record->id;
    if (m_pGoldLabel != nullptr) {
        m_pGoldLabel->setString(targetText(record->limit).c_str());
    }
    fillRewardIcons(m_pccbContent, record->rewardInfo, this);

    const int payTotal = CDataCenter::getInstance()->getPlayerDataCenter()->getPayTotalAmount();
    // remaining stays 0 for the first row, so its button reaches the isFirst branch below.
    int remaining = 0;
    if (isFirst) {
        setVisibleIf(m_pccbFirCharge, true);
    } else {
        setVisibleIf(m_pLeiji, true);
        // For example, a limit of 5000 and a pay total of 3200 leave 1800, shown as 180. A pay
        // total of 6000 gives a negative value, which is clamped to 0, and the still-needed text
        // is hidden.
        remaining = record->limit - payTotal;
        bool visible = true;
        if (remaining < 0) {
            remaining = 0;
            visible = false;
        }
        showStillNeeded(m_pGoldNeed, stillNeededMarkup(FormatString("%d", remaining / 10)), visible);
    }

    if (m_pAwardBut == nullptr) {
        return;
    }
    // The order decides the outcome: claimed wins, then any shortfall disables, then the first
    // row's own rule, and otherwise the button is enabled.
    if (isClaimed) {
        markActivityClaimed(m_pAwardBut);
    } else if (remaining >= 1) {
        m_pAwardBut->setEnabled(false);
    } else if (isFirst) {
        // The first-recharge row asks for more than its limit.
        m_pAwardBut->setEnabled(payTotal > record->limit);
    } else {
        m_pAwardBut->setEnabled(true);
    }
}

void CActivityPayAwardContent::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pListener == nullptr) {
        return;
    }
    m_pListener->activityPay(m_nRecordId);
    // The button is marked claimed at once, without waiting for the claim reply.
    markActivityClaimed(m_pAwardBut);
}

void CActivityPayAwardContent::onClickItemViewCallBack(CItemView* icon)
{
    openRewardEquipmentCard(icon);
}

// ---- layout ----

SEL_MenuHandler CActivityPayAwardContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityPayAwardContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                             const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickGetAward", cccontrol_selector(CActivityPayAwardContent::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityPayAwardContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                         CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityPayAwardContent";
    const char* n = pMemberVariableName;
    // Each binding is tried in turn until one matches the name; false means the name belongs to no
    // member of this row.
    return bindLayoutMember(page, "content1", n, pNode, m_pccbContent[0]) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent[1]) ||
           bindLayoutMember(page, "content3", n, pNode, m_pccbContent[2]) ||
           bindLayoutMember(page, "content4", n, pNode, m_pccbContent[3]) ||
           bindLayoutMember(page, "goldNeed", n, pNode, m_pGoldNeed) ||
           bindLayoutMember(page, "leiji", n, pNode, m_pLeiji) ||
           bindLayoutMember(page, "goldContent", n, pNode, m_pGoldContent) ||
           bindLayoutMember(page, "firCharge", n, pNode, m_pccbFirCharge) ||
           bindLayoutMember(page, "awardBut", n, pNode, m_pAwardBut);
}

void CActivityPayAwardContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // All four slots start hidden before any content is set.
    for (CCNode* slot : m_pccbContent) {
        setVisibleIf(slot, false);
    }
    if (m_pGoldContent != nullptr) {
        // The target label is created in code with wenzi.fnt and copies goldContent's anchor; as a
        // child, it goes away with goldContent and is not released in the destructor.
        m_pGoldLabel = CCLabelBMFont::create("", "wenzi.fnt");
        if (m_pGoldLabel != nullptr) {
            m_pGoldLabel->setAnchorPoint(m_pGoldContent->getAnchorPoint());
            m_pGoldContent->addChild(m_pGoldLabel);
        }
    }
}
