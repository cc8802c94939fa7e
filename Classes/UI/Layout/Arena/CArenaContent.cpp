/*
 * One arena opponent row. setInfo fills the labels and keeps the record's rank, type and id, while
 * the page sets the challenge count, the cool-down gate and the award markup. A challenge tap
 * passes the scroll guard, then the cool-down gate, then either sends the battle request and
 * switches to the battle page or asks the delegate page to sell a challenge. The award text lives
 * in a rich label that onNodeLoaded creates beside the layout's TTF placeholder.
 */
#include "Arena/CArenaContent.h"

#include "Arena/ArenaRowView.h"
#include "CCBFactory.h"
#include "LayoutMember.h"
#include "Main/CMainScene.h"
#include "RowScrollGuard.h"
#include "TSToast.h"

#include "Network/NetworkCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The record types the challenge request tells apart; any other type leaves monsterid unset.
constexpr int kPlayerType = 1;
constexpr int kNpcType = 3;

} // namespace

CArenaContent* CArenaContent::create()
{
    return createLayoutNode<CArenaContent>();
}

CArenaContent::~CArenaContent()
{
    releaseLayoutMember(m_pPlayerIcon);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pLevel);
    releaseLayoutMember(m_pPower);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pAwardContentTTF);
}

// ---- setters ----

void CArenaContent::setInfo(const AreanFightInfo& info)
{
    m_info = info;
    // The low 32 bits: a non-player's id is a monster id.
    m_nPlayerId = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(info.playerid()) & 0xffffffffULL));
    m_nRank = info.rank();
    m_nType = info.type();
    // The returned portrait name is kept for getPortraitFile.
    m_strPortrait = showArenaRowFacts(info, m_pPlayerIcon, m_pLevel, m_pName, m_pRank, m_pPower);
}

void CArenaContent::setAwardInfo(const std::string& markup)
{
    // Empty markup, or no rich label, leaves the text as it was.
    if (!markup.empty() && m_pAwardContent != nullptr) {
        m_pAwardContent->setString(markup.c_str());
    }
}

void CArenaContent::setFightTime(int challengesLeft)
{
    m_nFightTime = challengesLeft;
}

void CArenaContent::enablePK(bool allowed)
{
    m_bEnablePK = allowed;
}

// ---- buttons ----

void CArenaContent::onChallengePlayerClick(CCObject* sender, unsigned int event)
{
    // A drag of the list across the button is a scroll, never a challenge.
    if (!passRowScrollGuard(this, sender, event)) {
        return;
    }
    if (!m_bEnablePK) {
        TSToast::showToast(kCoolDownToast, kCoolDownToastSeconds, ccc3(255, 255, 255));
        return;
    }
    // One or more left: fight at once; zero or fewer goes to the purchase offer.
    if (m_nFightTime >= 1) {
        _challenge();
    } else {
        _showBuyFightTimesDialog();
    }
}

void CArenaContent::_challenge()
{
    ArenaBattle request;
    request.set_rank(m_nRank);
    if (m_nType == kNpcType) {
        // An NPC row sends the monster id taken from playerid's low bits; a player row sends 0.
        request.set_monsterid(m_nPlayerId);
    } else if (m_nType == kPlayerType) {
        request.set_monsterid(0);
    }
    // Sent before the scene switch; with no running main scene the request still goes out but the
    // view stays.
    CNetworkCenter::getInstance()->send(kChallengeRequest, &request, false, false);
    CMainScene* scene = CMainScene::running();
    if (scene == nullptr) {
        return;
    }
    // The switch removes the arena page and this row with it: kept alive to the end.
    retain();
    scene->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
    scene->gotoChallengeView(true);
    // autorelease rather than release, so the row lives until the pool drains after this handler
    // returns.
    autorelease();
}

void CArenaContent::_showBuyFightTimesDialog()
{
    // Without a delegate the offer is only logged.
    if (m_pDelegate == nullptr) {
        CCLog("CArenaContent: a row without its page offers no purchase");
        return;
    }
    m_pDelegate->askToBuyFightTimes();
}

void CArenaContent::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

void CArenaContent::onPlayerInfo(CCObject* /*sender*/, unsigned int /*event*/)
{
    // m_llProfileId is the slot whose address the popup reads.
    openArenaProfile(m_info, m_llProfileId);
}

// ---- layout ----

SEL_MenuHandler CArenaContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CArenaContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers for this row's own layout are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChallengePlayerClick", cccontrol_selector(CArenaContent::onChallengePlayerClick)},
        {"onPlayerInfo", cccontrol_selector(CArenaContent::onPlayerInfo)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CArenaContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CArenaContent";
    const char* n = pMemberVariableName;
    // The first matching name binds the node and ends the chain; false means no member took it.
    return bindLayoutMember(page, "playerIcon", n, pNode, m_pPlayerIcon) ||
           bindLayoutMember(page, "level", n, pNode, m_pLevel) || bindLayoutMember(page, "name", n, pNode, m_pName) ||
           bindLayoutMember(page, "rank", n, pNode, m_pRank) || bindLayoutMember(page, "power", n, pNode, m_pPower) ||
           bindLayoutMember(page, "award_content", n, pNode, m_pAwardContentTTF);
}

void CArenaContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Created once; a repeated onNodeLoaded keeps the first label instead of adding another.
    if (m_pAwardContent == nullptr) {
        m_pAwardContent = createAwardLabelBeside(m_pAwardContentTTF);
    }
}
