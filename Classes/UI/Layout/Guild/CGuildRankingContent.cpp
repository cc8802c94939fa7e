/*
 * Fills and owns one row of the guild ranking table. The CCB loader calls
 * onAssignCCBMemberVariable once per named node to bind the five labels. setContent then writes a
 * rank, id, level, guild name and leader name into them. The destructor releases the labels that
 * were bound. The row exposes no button handlers and claims no touches, so presses pass through to
 * the table beneath it.
 */
#include "Guild/CGuildRankingContent.h"

#include "Guild/GuildPopups.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Column widths that keep a 19-digit id and long names clear of their neighbours.
const float kIdWidth = 150.0f;
const float kNameWidth = 110.0f;

} // namespace

CGuildRankingContent* CGuildRankingContent::create()
{
    return createLayoutNode<CGuildRankingContent>();
}

CGuildRankingContent::~CGuildRankingContent()
{
    // Each release pairs with the retain taken when the label was bound; a label the layout never
    // named stays null.
    releaseLayoutMember(m_pccbRanking);
    releaseLayoutMember(m_pccbId);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbChairmanName);
}

void CGuildRankingContent::setContent(int rank, const RankingAllianceInfo& guild)
{
    // The rank is whatever the caller passes. The popup passes idx + 1, so the first row shows 1.
    setLabelString(m_pccbRanking, FormatString("%d", rank));
    // The id is cast to long long so that its type matches %lld whatever integer type the message
    // uses. The id and both names get a width cap; rank and level do not.
    setLabelStringWithin(m_pccbId, FormatString("%lld", static_cast<long long>(guild.allianceid())), kIdWidth);
    setLabelString(m_pccbLevel, FormatString("%d", guild.level()));
    setLabelStringWithin(m_pccbName, guild.name(), kNameWidth);
    setLabelStringWithin(m_pccbChairmanName, guild.username(), kNameWidth);
}

bool CGuildRankingContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Returning false leaves the touch unclaimed, so the table can still scroll when the drag
    // starts on a row.
    return false;
}

SEL_MenuHandler CGuildRankingContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    // The row layout binds no menu items or controls, so both resolvers hand back null.
    return nullptr;
}

SEL_CCControlHandler CGuildRankingContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGuildRankingContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Nodes meant for another owner in the same layout are refused, so they are not bound here.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildRankingContent";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that binds. An unknown name falls through and returns
    // false.
    return bindLayoutMember(page, "ranking", n, pNode, m_pccbRanking) ||
           bindLayoutMember(page, "id", n, pNode, m_pccbId) || bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "chairmanName", n, pNode, m_pccbChairmanName);
}

void CGuildRankingContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
