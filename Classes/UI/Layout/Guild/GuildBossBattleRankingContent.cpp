/*
 * Builds and fills one boss-ranking row. The CCB loader binds four labels by name through
 * onAssignCCBMemberVariable, each retained until the destructor releases it, and setContent then
 * writes one AllianceBossRankItem into them. The row resolves no selectors and declines every
 * touch, so presses pass on to whatever holds it.
 */
#include "Guild/GuildBossBattleRankingContent.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The name column's width between the level and damage columns.
const float kGuildBossBattleRankingContentNameWidth = 200.0f;

} // namespace

CGuildBossBattleRankingContent* CGuildBossBattleRankingContent::create()
{
    return createLayoutNode<CGuildBossBattleRankingContent>();
}

CGuildBossBattleRankingContent::~CGuildBossBattleRankingContent()
{
    // Balances the retain each label got when it was bound.
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbHurtValue);
    releaseLayoutMember(m_pccbPercent);
}

void CGuildBossBattleRankingContent::setContent(const AllianceBossRankItem& item)
{
    // A level of 12, damage of 3500 and a share of 7 show as "Lv12", "3500" and "7%"; the doubled
    // percent sign prints one literal percent sign.
    setLabelString(m_pccbLevel, FormatString("Lv%d", item.level()));
    // The name alone is fitted to the 200-point name column, as it is the only player-written
    // field.
    setLabelStringWithin(m_pccbName, item.name(), kGuildBossBattleRankingContentNameWidth);
    setLabelString(m_pccbHurtValue, FormatString("%d", item.damage()));
    setLabelString(m_pccbPercent, FormatString("%d%%", item.percentage()));
}

bool CGuildBossBattleRankingContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Declining the touch leaves it to the handlers behind the row.
    return false;
}

SEL_MenuHandler CGuildBossBattleRankingContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                               const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildBossBattleRankingContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                                   const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGuildBossBattleRankingContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                               CCNode* pNode)
{
    // Members of other targets in the same layout are left for their own owners.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildBossBattleRankingContent";
    const char* n = pMemberVariableName;
    // The chain stops at the first name that matches; an unknown name gives false.
    return bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "hurt", n, pNode, m_pccbHurtValue) ||
           bindLayoutMember(page, "percent", n, pNode, m_pccbPercent);
}

void CGuildBossBattleRankingContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
