/*
 * Two list rows built from layouts: a friend row and an application row. Both fill head, level,
 * name, sign and fight through fillRelationRow from a RelationInfo and keep the player's id, so a
 * head tap opens that player's profile. The friend row adds a status label from the leave time;
 * the application row forwards agree and refuse, with the id, to a delegate set in setContent.
 */
#include "Friends/FriendListContent.h"

#include "Friends/FriendRowView.h"
#include "LayoutMember.h"

#include "RelationShip.pb.h"

#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

// ---- a friend ----

CFriendListContent* CFriendListContent::create()
{
    return createLayoutNode<CFriendListContent>();
}

CFriendListContent::~CFriendListContent()
{
    // Releases each member bound in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbSign);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbStatus);
}

void CFriendListContent::setContent(const RelationInfo* player)
{
    // A null record leaves the row as it was, its id included.
    if (player == nullptr) {
        return;
    }
    m_playerId = player->playerid();
    // Friend rows use kFriendSignWidth, application rows kApplySignWidth.
    fillRelationRow(*player, m_pccbHead, m_pccbLevel, m_pccbName, m_pccbSign, m_pccbFight, kFriendSignWidth);
    if (m_pccbStatus != nullptr) {
        // Both the text and its colour come from friendStatusText of the leave time.
        const FriendStatusText status = friendStatusText(player->leavetime());
        m_pccbStatus->setString(status.text.c_str());
        m_pccbStatus->setColor(status.colour);
    }
}

void CFriendListContent::onClickHead(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Uses the id of the last setContent.
    openPlayerProfile(m_playerId);
}

SEL_MenuHandler CFriendListContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu item selectors; the head tap is a control selector.
    return nullptr;
}

SEL_CCControlHandler CFriendListContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHead", cccontrol_selector(CFriendListContent::onClickHead)},
    };
    // Only the head tap resolves for a friend row.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFriendListContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFriendListContent";
    const char* n = pMemberVariableName;
    // The fight label is bound under "power" here but under "fight" in the application row, which
    // has no status label.
    return bindLayoutMember(page, "spriteHead", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "sign", n, pNode, m_pccbSign) ||
           bindLayoutMember(page, "power", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "status", n, pNode, m_pccbStatus);
}

// Nothing is set up after loading; the row stays empty until setContent.
void CFriendListContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

// ---- an application ----

CApplyForFriendContent* CApplyForFriendContent::create()
{
    return createLayoutNode<CApplyForFriendContent>();
}

CApplyForFriendContent::~CApplyForFriendContent()
{
    // Releases the five bound members; unlike the friend row there is no status label.
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbSign);
    releaseLayoutMember(m_pccbFight);
}

void CApplyForFriendContent::setContent(const RelationInfo* player, CApplyForFriendContentDelegate* delegate)
{
    if (player == nullptr) {
        return;
    }
    // The id and delegate are set only for a non-null record, so a null one keeps the previous
    // pair.
    m_playerId = player->playerid();
    m_pDelegate = delegate;
    fillRelationRow(*player, m_pccbHead, m_pccbLevel, m_pccbName, m_pccbSign, m_pccbFight, kApplySignWidth);
}

void CApplyForFriendContent::onClickHead(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Uses the id of the last setContent, as the friend row does.
    openPlayerProfile(m_playerId);
}

void CApplyForFriendContent::onClickAgree(CCObject* /*sender*/, unsigned int /*event*/)
{
    // With no delegate the tap does nothing; agree passes true, refuse false, each with the row's
    // id.
    if (m_pDelegate != nullptr) {
        m_pDelegate->friendAgreeOrRefuse(m_playerId, true);
    }
}

void CApplyForFriendContent::onClickRefuse(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pDelegate != nullptr) {
        m_pDelegate->friendAgreeOrRefuse(m_playerId, false);
    }
}

SEL_MenuHandler CApplyForFriendContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CApplyForFriendContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Head, agree and refuse resolve only for this row.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHead", cccontrol_selector(CApplyForFriendContent::onClickHead)},
        {"onClickAgree", cccontrol_selector(CApplyForFriendContent::onClickAgree)},
        {"onClickRefuse", cccontrol_selector(CApplyForFriendContent::onClickRefuse)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CApplyForFriendContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CApplyForFriendContent";
    const char* n = pMemberVariableName;
    // The same names as the friend row apart from "fight"; any other name is left unbound.
    return bindLayoutMember(page, "spriteHead", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "sign", n, pNode, m_pccbSign) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight);
}

// Nothing is set up after loading; the row stays empty until setContent.
void CApplyForFriendContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
