/*
 * Fills and owns one row of the guild recommendation list, with a working join button. setContent
 * stores the delegate and the guild's id and writes level, name and member count into whichever
 * labels were bound. A press resolves through onClickJoin to _onClickJoin, which reports the
 * stored id to the delegate. The destructor releases the three labels bound by
 * onAssignCCBMemberVariable.
 */
#include "Guild/CGuildRecommendContent.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

CGuildRecommendContent* CGuildRecommendContent::create()
{
    return createLayoutNode<CGuildRecommendContent>();
}

CGuildRecommendContent::~CGuildRecommendContent()
{
    // Each release pairs with the retain taken at binding. An unbound label stays null.
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbPeopleCount);
}

void CGuildRecommendContent::setContent(CGuildRecommendContentDelegate* delegate, const AllianceInfo& guild)
{
    // The delegate is not owned. If it is null, the join button does nothing.
    m_delegate = delegate;
    // The id is kept because the join press happens later, without access to the guild message.
    m_allianceId = guild.allianceid();
    // Each label is guarded, so a layout missing any label still loads and fills the others.
    if (m_pccbLevel != nullptr) {
        m_pccbLevel->setString(FormatString("级别 %d", guild.level()).c_str());
    }
    // Player-written: a plain label, never a format.
    if (m_pccbName != nullptr) {
        m_pccbName->setString(guild.name().c_str());
    }
    if (m_pccbPeopleCount != nullptr) {
        // For example, 12 members out of 30 shows "12/30".
        m_pccbPeopleCount->setString(FormatString("%d/%d", guild.peoplecount(), guild.maxcount()).c_str());
    }
}

void CGuildRecommendContent::_onClickJoin(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_delegate != nullptr) {
        // Only the id travels; the delegate decides whether and how to join.
        m_delegate->onJoinGuild(m_allianceId);
    }
}

SEL_MenuHandler CGuildRecommendContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildRecommendContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Requests for other targets return null, so their names are not resolved against this row.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickJoin", cccontrol_selector(CGuildRecommendContent::_onClickJoin)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildRecommendContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildRecommendContent";
    const char* n = pMemberVariableName;
    // The || chain stops at the first binding and returns false for unknown names.
    return bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "peopleCount", n, pNode, m_pccbPeopleCount);
}

void CGuildRecommendContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
