/*
 * Fills one skill card from a Skill_Info and the job's current points. setInfo places the icon
 * first, then the name, the active or passive tag, then either the learnt mark or the level line,
 * and last the description. The five labels are bound by name when the layout loads and released
 * in the destructor. The card offers no handlers: both selector resolvers return null.
 */
#include "Job/COccupationSkillContent.h"

#include "Equipment/SkillIcon.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResSkill.h"
#include "DataCenter.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

COccupationSkillContent* COccupationSkillContent::create()
{
    // The private constructor leaves createLayoutNode as the only way to build a card.
    return createLayoutNode<COccupationSkillContent>();
}

COccupationSkillContent::~COccupationSkillContent()
{
    // Releases each of the five labels that onAssignCCBMemberVariable bound.
    releaseLayoutMember(m_skillName);
    releaseLayoutMember(m_LvLimit);
    releaseLayoutMember(m_skillContent);
    releaseLayoutMember(m_study);
    releaseLayoutMember(m_skillType);
}

void COccupationSkillContent::onEnter()
{
    CCNode::onEnter();
}

void COccupationSkillContent::setInfo(int job, const Skill_Info& skill, int point)
{
    _icon(skill);
    // Table texts go in as arguments, never as formats.
    setLabelText(m_skillName, FormatString("%s", skill.name.c_str()));
    if (m_skillType != nullptr) {
        // Only a type equal to kActiveType (1) counts as active and is shown green; every other
        // type shows as passive in light blue (0, 213, 255).
        const bool active = skill.type == kActiveType;
        m_skillType->setString(active ? "主动" : "被动");
        m_skillType->setColor(active ? ccc3(0, 255, 0) : ccc3(0, 213, 255));
    }
    // With condition 10, a job at point 10 shows the learnt mark and a job at point 9 shows the
    // level line "<job> 10 级\n学会" instead.
    if (point >= skill.condition) {
        setVisibleIf(m_study, true);
    } else {
        setVisibleIf(m_LvLimit, true);
        // The job's display name comes from the data center's Chinese text table.
        const std::string name = CDataCenter::getInstance()->getChineseCenter()->roleJob(job);
        setLabelText(m_LvLimit, FormatString("%s %d 级\n学会", name.c_str(), skill.condition));
    }
    // The description goes in as is, without passing through FormatString.
    setLabelText(m_skillContent, skill.detailed);
}

void COccupationSkillContent::_icon(const Skill_Info& skill)
{
    // The icon is placed under the child tagged kIconHolderTag (1) with tag kIconTag (3).
    placeSkillIcon(getChildByTag(kIconHolderTag), skill, kIconTag);
}

// ---- layout ----

SEL_MenuHandler COccupationSkillContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    // The card has no menu items to resolve.
    return nullptr;
}

SEL_CCControlHandler COccupationSkillContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                            const char* /*pSelectorName*/)
{
    return nullptr;
}

bool COccupationSkillContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    // Ignores nodes meant for any other target, so nested layouts keep their own members.
    if (pTarget != this) {
        return false;
    }
    const char* page = "COccupationSkillContent";
    // Short-circuits: the first name that matches binds its member and ends the search.
    return bindLayoutMember(page, "skillName", pMemberVariableName, pNode, m_skillName) ||
           bindLayoutMember(page, "LvLimit", pMemberVariableName, pNode, m_LvLimit) ||
           bindLayoutMember(page, "skillContent", pMemberVariableName, pNode, m_skillContent) ||
           bindLayoutMember(page, "study", pMemberVariableName, pNode, m_study) ||
           bindLayoutMember(page, "skillType", pMemberVariableName, pNode, m_skillType);
}

void COccupationSkillContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
