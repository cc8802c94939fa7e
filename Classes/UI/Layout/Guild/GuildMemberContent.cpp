/*
 * Fills one member row of the guild member list from a MemberInfo. The six labels are bound by
 * name while the layout loads and released in the destructor. setContent writes level, name,
 * fight, contribution, office and offline time, fitting the name and offline text within their
 * widths and colouring the offline text green or red. The row claims no touches and binds no
 * actions.
 */
#include "Guild/GuildMemberContent.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "pb/rules/ProtoRules.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

namespace {

const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};

} // namespace

CGuildMemberContent* CGuildMemberContent::create()
{
    return createLayoutNode<CGuildMemberContent>();
}

CGuildMemberContent::~CGuildMemberContent()
{
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbContribution);
    releaseLayoutMember(m_pccbJob);
    releaseLayoutMember(m_pccbStatus);
}

std::string CGuildMemberContent::onlineText(long long leaveTime)
{
    return memberOnlineText(leaveTime);
}

void CGuildMemberContent::setContent(const MemberInfo& member)
{
    setLabelString(m_pccbLevel, FormatString("Lv.%d", member.level()));
    // Player-written: a plain label.
    setLabelStringWithin(m_pccbName, member.name(), kNameWidth);
    setLabelString(m_pccbFight, FormatString("%d", member.fight()));
    setLabelString(m_pccbContribution, FormatString("%d", member.contribute()));
    // The ordinary-member title is passed to guildRoleName along with the member's office number.
    setLabelString(m_pccbJob, guildRoleName(member.role(), "普通会员"));
    // The last column ends at the row's right edge: "离线1小时" is shrunk to stay inside it.
    setLabelStringWithin(m_pccbStatus, onlineText(member.leavetime()), kStatusWidth);
    if (m_pccbStatus != nullptr) {
        // Green when leavetime is 0 or below, which onlineText shows as "在线"; any positive time,
        // for example 3600, is red.
        m_pccbStatus->setColor(member.leavetime() <= 0 ? kGreen : kRed);
    }
}

bool CGuildMemberContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Returning false claims no touch, so a tap on the row is left to other handlers.
    return false;
}

SEL_MenuHandler CGuildMemberContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildMemberContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGuildMemberContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Only the row's own layout members are bound; nodes meant for another target are refused.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildMemberContent";
    const char* n = pMemberVariableName;
    // The || chain stops at the first matching name and binds that label. An unknown name falls
    // through every call and returns false.
    return bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "contribution", n, pNode, m_pccbContribution) ||
           bindLayoutMember(page, "job", n, pNode, m_pccbJob) ||
           bindLayoutMember(page, "onlineStatus", n, pNode, m_pccbStatus);
}

void CGuildMemberContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
