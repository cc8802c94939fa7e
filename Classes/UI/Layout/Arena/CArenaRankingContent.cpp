/*
 * Fills one arena ranking row from an AreanFightInfo and wires its portrait button to the profile.
 * The layout reader first binds the six display nodes through onAssignCCBMemberVariable, each
 * retained and released in the destructor, and routes the button through
 * onResolveCCBCCControlSelector. setInfo then copies the record, writes the labels and portrait
 * through showArenaRowFacts, and swaps the medal frame for ranks that have one. onPlayerInfo reads
 * the copy that setInfo stored, so setInfo must run before the button can be tapped.
 */
#include "Arena/CArenaRankingContent.h"

#include "Account/CRankinglistRankContent.h"
#include "Arena/ArenaRowView.h"
#include "LayoutMember.h"

#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CArenaRankingContent* CArenaRankingContent::create()
{
    return createLayoutNode<CArenaRankingContent>();
}

CArenaRankingContent::~CArenaRankingContent()
{
    releaseLayoutMember(m_pPlayerIcon);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pLevel);
    releaseLayoutMember(m_pPower);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pMedal);
}

void CArenaRankingContent::setInfo(const AreanFightInfo& info)
{
    m_info = info;
    m_nRank = info.rank();
    // The helper writes the icon and labels itself; the portrait file name it returns is kept for
    // getPortraitFile.
    m_strPortrait = showArenaRowFacts(info, m_pPlayerIcon, m_pLevel, m_pName, m_pRank, m_pPower);
    // Ranks past 3 keep the layout's medal as it is.
    const char* medal = CRankinglistRankContent::medalFrameOf(m_nRank);
    // Without a medal frame or a bound medal node, the sprite is left untouched and m_strMedal
    // keeps its previous value.
    if (medal == nullptr || m_pMedal == nullptr) {
        return;
    }
    m_strMedal = medal;
    // The position is saved before the sprite is re-initialised from the frame and put back after,
    // so the new frame sits where the layout placed the medal.
    const CCPoint place = m_pMedal->getPosition();
    // A missing frame is only logged; the medal is still positioned and made visible.
    if (!m_pMedal->initWithSpriteFrameName(medal)) {
        CCLog("CArenaRankingContent: no medal %s", medal);
    }
    m_pMedal->setPosition(place);
    m_pMedal->setVisible(true);
}

void CArenaRankingContent::onPlayerInfo(CCObject* /*sender*/, unsigned int /*event*/)
{
    openArenaProfile(m_info, m_llProfileId);
}

void CArenaRankingContent::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

SEL_MenuHandler CArenaRankingContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CArenaRankingContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only bindings aimed at this row are answered; any other target gets nullptr.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onPlayerInfo", cccontrol_selector(CArenaRankingContent::onPlayerInfo)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CArenaRankingContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CArenaRankingContent";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "playerIcon", n, pNode, m_pPlayerIcon) ||
           bindLayoutMember(page, "level", n, pNode, m_pLevel) || bindLayoutMember(page, "name", n, pNode, m_pName) ||
           bindLayoutMember(page, "rank", n, pNode, m_pRank) || bindLayoutMember(page, "power", n, pNode, m_pPower) ||
           bindLayoutMember(page, "medal", n, pNode, m_pMedal);
}

void CArenaRankingContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
