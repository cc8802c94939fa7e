/*
 * Fills and drives one skill row of the skill list. setInfo looks the base id up in the skill
 * resource table and writes icon, name, the rich level line and description, showing the passive
 * background for passive skills; setButtonView and onChoose keep m_bChosen and the tick sprite in
 * step, and onChoose reports the new state to the callback. The layout loader binds the widgets by
 * name and wires the tick button to onChoose, and onNodeLoaded then sets its touch priority.
 */
#include "Mercenary/CSkillContent.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/SkillIcon.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The rich level line is added under m_LvLimit with this tag so a later setInfo can find and
// replace it.
constexpr int kRichLineTag = 1;

void setText(CCLabelTTF* label, const std::string& text)
{
    // Every label write goes through this guard, so a layout without that label just leaves it
    // unwritten.
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CSkillContent* CSkillContent::create()
{
    return createLayoutNode<CSkillContent>();
}

CSkillContent::~CSkillContent()
{
    // Each of these was retained when bound in onAssignCCBMemberVariable; a member never bound
    // stays null.
    releaseLayoutMember(m_choose_but);
    releaseLayoutMember(m_choose);
    releaseLayoutMember(m_skillName);
    releaseLayoutMember(m_LvLimit);
    releaseLayoutMember(m_detailed);
    releaseLayoutMember(m_skillFri);
    releaseLayoutMember(m_skillSec);
}

void CSkillContent::onEnter()
{
    CCNode::onEnter();
}

void CSkillContent::setButtonView(bool enabled, bool chosen)
{
    if (m_choose_but != nullptr) {
        m_choose_but->setEnabled(enabled);
    }
    // For example setButtonView(false, true) only disables the button, and m_bChosen and the tick
    // keep their old values.
    if (!enabled) {
        return;
    }
    m_bChosen = chosen;
    setVisibleIf(m_choose, chosen);
}

std::string CSkillContent::levelLineMarkup(const Skill_Info& skill)
{
    // The format string writes %% for each literal percent sign; the colour and the word picked by
    // passive, then the job name and the opening level skill.condition, fill the four conversions
    // in order.
    const bool passive = skill.type == kPassiveType;
    const std::string job = CDataCenter::getInstance()->getChineseCenter()->roleJob(skill.job);
    // Table texts are markup by design: the job name goes in as the table has it.
    return FormatString("<table width=\"100%%\"><tr><td align=\"left\" height=\"20\" width=\"100%%\">"
                        "<font face=\"Font_22\" color=\"#%s\">%s    </font>"
                        "<font face=\"Font_20\" color=\"#66CC00\">%s</font>"
                        "<font face=\"Font_22\" color=\"#FF0000\"> %d </font>"
                        "<font face=\"Font_20\" color=\"#FFFFFF\">级开启</font>"
                        "</td></tr></table>",
                        passive ? "00CCFF" : "FFFF00", passive ? "被动" : "主动", job.c_str(), skill.condition);
}

void CSkillContent::setInfo(long long skillId, int baseId, int row)
{
    // The id and row are stored before the lookup, so onChoose reports them even for a row left
    // empty.
    m_skillId = skillId;
    m_row = row;
    const Skill_Info* skill = CResourceControl::getInstance()->getResSkill()->getSkillInfo(baseId);
    if (skill == nullptr) {
        CCLog("CSkillContent: skill %lld has no display row (base %d); the row stays empty", skillId, baseId);
        return;
    }
    _icon(*skill);
    setText(m_skillName, FormatString("%s", skill->name.c_str()));
    // Only passive skills switch backgrounds; other types keep whatever visibility the layout or
    // an earlier call left.
    if (skill->type == kPassiveType) {
        setVisibleIf(m_skillFri, false);
        setVisibleIf(m_skillSec, true);
    }
    m_markup = levelLineMarkup(*skill);
    if (m_LvLimit != nullptr) {
        // Removing the old line first keeps a row that gets setInfo again from stacking two rich
        // lines.
        m_LvLimit->removeChildByTag(kRichLineTag);
        if (CCHTMLLabel* line = CCHTMLLabel::createWithString(m_markup.c_str(), CCSize(0, 0), "default")) {
            line->setTag(kRichLineTag);
            m_LvLimit->addChild(line);
        }
    }
    setText(m_detailed, skill->detailed);
}

void CSkillContent::_icon(const Skill_Info& skill)
{
    // No delegate: the row's icon answers no taps.
    placeSkillIcon(getChildByTag(kIconHolderTag), skill, kIconCellTag);
}

void CSkillContent::onChoose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The row flips its own tick before telling the callback, so chosen is the state after the
    // tap.
    m_bChosen = !m_bChosen;
    setVisibleIf(m_choose, m_bChosen);
    if (m_pCallback != nullptr) {
        m_pCallback->onChooseById(m_skillId, m_row, m_bChosen);
    }
}

// ---- layout ----

SEL_MenuHandler CSkillContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CSkillContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Selectors are resolved only for this row's own buttons; other targets are left to their
    // owners.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChoose", cccontrol_selector(CSkillContent::onChoose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CSkillContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CSkillContent";
    return bindLayoutMember(page, "choose_but", pMemberVariableName, pNode, m_choose_but) ||
           bindLayoutMember(page, "choose", pMemberVariableName, pNode, m_choose) ||
           bindLayoutMember(page, "skillname", pMemberVariableName, pNode, m_skillName) ||
           bindLayoutMember(page, "lvLimit", pMemberVariableName, pNode, m_LvLimit) ||
           bindLayoutMember(page, "detailed", pMemberVariableName, pNode, m_detailed) ||
           bindLayoutMember(page, "skillFri", pMemberVariableName, pNode, m_skillFri) ||
           bindLayoutMember(page, "skillSec", pMemberVariableName, pNode, m_skillSec);
}

void CSkillContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // With the engine's touch dispatcher asking lower numbers first, the buttons at -231 take a
    // touch before handlers with higher numbers.
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
}
