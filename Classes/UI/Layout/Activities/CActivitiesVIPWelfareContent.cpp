/*
 * Fills one VIP package row and forwards its buy press. onNodeLoaded hides all kSlots reward slot
 * roots and creates the level label under posVIP, so it must run before setContent can write that
 * label. setContent stores the listener, id and price, then fills the reward slots and the price
 * line and sets the buy button. The buy button's state depends on whether the package was bought
 * and on the player's VIP level. Pressing buy checks diamonds locally, passes the id to the
 * listener and disables the button at once.
 */
#include "Activities/CActivitiesVIPWelfareContent.h"

#include "LayoutMember.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The text colour of the low-diamond toast.
const ccColor3B kWhite = {255, 255, 255};

} // namespace

CActivitiesVIPWelfareContent* CActivitiesVIPWelfareContent::create()
{
    return createLayoutNode<CActivitiesVIPWelfareContent>();
}

CActivitiesVIPWelfareContent::~CActivitiesVIPWelfareContent()
{
    releaseLayoutMember(m_pccbPosVIP);
    releaseLayoutMember(m_pccbGoldNeed);
    releaseLayoutMember(m_pccbBuyBut);
    // The six slot arrays are released together through the slot bundle.
    _slotMembers().release();
}

std::string CActivitiesVIPWelfareContent::priceMarkup(int price)
{
    // The price goes in through %d, so only digits and a minus sign reach the markup. For example,
    // 300 produces ...#FFFF00">300</font>... between the two fixed words.
    return "<table width=\"100%\"><tr><td align=\"left\" height=\"20\" width=\"100%\"><font face=\"Font_20\" "
           "color=\"#FFFFFF\">需要</font><font face=\"Font_22\" color=\"#FFFF00\">" +
           FormatString("%d", price) + "</font><font face=\"Font_20\" color=\"#FFFFFF\">钻石</font></td></tr></table>";
}

RewardSlotMembers CActivitiesVIPWelfareContent::_slotMembers()
{
    // Groups the six per-slot arrays with the slot count kSlots, for filling, binding, release and
    // indexed access.
    return RewardSlotMembers{m_pccbContent,    m_pccbViewContent,  m_pccbItemNode, m_pccbContentSprite,
                             m_pccbContentDec, m_pccbContentCount, kSlots};
}

void CActivitiesVIPWelfareContent::setContent(const ACTIVITY_INFOR* record, bool bought,
                                              CActivitiesVIPWelfareContentDelegate* listener)
{
    m_pListener = listener;
    // A null record leaves whatever the row showed before; only the listener changes.
    if (record == nullptr) {
        return;
    }
    m_nRecordId = record->id;
    m_nPrice = record->price;
    if (m_pVipLabel != nullptr) {
        m_pVipLabel->setString(FormatString("%d", record->limit).c_str());
    }
    fillRewardSlots(_slotMembers().all(), record->rewardInfo, this);
    showStillNeeded(m_pccbGoldNeed, priceMarkup(record->price), true);

    if (m_pccbBuyBut == nullptr) {
        return;
    }
    // A bought package gets the disabled-state title and is disabled. Otherwise the button is
    // enabled only when the level is at or above the record's limit; for example, level 3 against
    // a limit of 5 stays disabled.
    if (bought) {
        m_pccbBuyBut->setTitleForState(CCString::create("已购买"), CONTROL_STATE_DISABLED);
        m_pccbBuyBut->setEnabled(false);
    } else {
        m_pccbBuyBut->setEnabled(CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel() >= record->limit);
    }
}

void CActivitiesVIPWelfareContent::onBuyBut(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Convenience only: the server charges and decides.
    if (m_nPrice > CDataCenter::getInstance()->getPlayerDataCenter()->getGolden()) {
        // The toast uses this class's kToastSeconds, which is 0.5 seconds.
        TSToast::showToast("钻石不足！", kToastSeconds, kWhite);
        return;
    }
    // With no listener, nothing is sent and the button stays enabled.
    if (m_pListener == nullptr) {
        return;
    }
    m_pListener->activityVIPGrow(m_nRecordId);
    // The button is disabled before any reply arrives, so this row cannot send a second request. A
    // reload rebuilds rows from the page's bought ids.
    if (m_pccbBuyBut != nullptr) {
        m_pccbBuyBut->setTitleForState(CCString::create("已购买"), CONTROL_STATE_DISABLED);
        m_pccbBuyBut->setEnabled(false);
    }
}

void CActivitiesVIPWelfareContent::onClickItemViewCallBack(CItemView* icon)
{
    // Tapping a reward icon opens its equipment card.
    openRewardEquipmentCard(icon);
}

// ---- layout ----

SEL_MenuHandler CActivitiesVIPWelfareContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                             const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivitiesVIPWelfareContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                                 const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onBuyBut", cccontrol_selector(CActivitiesVIPWelfareContent::onBuyBut)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivitiesVIPWelfareContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                             CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivitiesVIPWelfareContent";
    const char* n = pMemberVariableName;
    if (bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP) ||
        bindLayoutMember(page, "goldNeed", n, pNode, m_pccbGoldNeed) ||
        bindLayoutMember(page, "buyBut", n, pNode, m_pccbBuyBut)) {
        return true;
    }
    // Names that are not plain members are tried against the slot arrays.
    return _slotMembers().bind(page, n, pNode);
}

void CActivitiesVIPWelfareContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Every slot root starts hidden. The slots are changed afterwards only by what fillRewardSlots
    // does in setContent.
    for (CCNode* slot : m_pccbContent) {
        setVisibleIf(slot, false);
    }
    _createVIP();
}

void CActivitiesVIPWelfareContent::_createVIP()
{
    // Keeps the created label so setContent can write the needed level into it.
    m_pVipLabel = createRowVipLabel(m_pccbPosVIP);
}
