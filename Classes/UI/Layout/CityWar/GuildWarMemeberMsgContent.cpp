/*
 * Fills one fighter row of a city war team from a CityWarMemberInfo: name, fight value, a head
 * picture built from sex and race, and up to five skill icons looked up in the skill resource
 * table. While the layout loads, onAssignCCBMemberVariable binds the named nodes and
 * onResolveCCBCCControlSelector hooks the two buttons; onNodeLoaded then raises those buttons'
 * touch priority. setContent stores the player id and delegate that both click handlers read, so
 * it must run before either button is used. The destructor releases every bound node.
 */
#include "CityWar/GuildWarMemeberMsgContent.h"

#include "Friends/FriendRowView.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResSkill.h"
#include "Common/ResourceControl.h"

#include "CityWar.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

#include <algorithm>

using namespace engine;
using namespace engine::extension;

CGuildWarMemeberMsgContent* CGuildWarMemeberMsgContent::create()
{
    return createLayoutNode<CGuildWarMemeberMsgContent>();
}

CGuildWarMemeberMsgContent::~CGuildWarMemeberMsgContent()
{
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbFight);
    for (CCSprite*& skill : m_pccbSkill) {
        releaseLayoutMember(skill);
    }
    releaseLayoutMember(m_pccbBtnHead);
    releaseLayoutMember(m_pccbBtnKick);
}

std::string CGuildWarMemeberMsgContent::headFile(int sex, int raceId)
{
    // Two integers give the number in the file name, e.g. sex 1 and race 3 give 1 × 100 + 3 = 103,
    // so "head_103.png".
    return FormatString("ccbResources/resources/hero/head_%d.png", sex * 100 + raceId);
}

void CGuildWarMemeberMsgContent::setContent(const CityWarMemberInfo& info, CCGuildWarMemberMsgContentDelegate* delegate)
{
    // The head and kick handlers read these two fields, so calling setContent again moves both
    // buttons to the new fighter.
    m_playerId = info.playerid();
    m_pDelegate = delegate;
    // Player-written: a plain label, never a format.
    setLabelString(m_pccbName, info.name());
    // The fight value is formatted as an integer, e.g. 1520 gives "战力: 1520".
    setLabelString(m_pccbFight, FormatString("战力: %d", info.figthvalue()));
    reloadSpriteFile(m_pccbHead, headFile(info.sex(), info.raceid()));

    const CResSkill* skills = CResourceControl::getInstance()->getResSkill();
    // At most kSkillSlots icons are filled: with seven skills only the first five are used, and
    // with two skills slots 3 to 5 keep whatever the layout gave them.
    const int shown = std::min(info.skillids_size(), kSkillSlots);
    for (int i = 0; i < shown; ++i) {
        const Skill_Info* skill = skills->getSkillInfo(info.skillids(i));
        // A skill without a row, or a picture name that leaves the resource folders, keeps the
        // layout's icon.
        if (skill == nullptr || m_pccbSkill[i] == nullptr ||
            !CCFileUtils::sharedFileUtils()->isPlainRelativeName(skill->picture)) {
            continue;
        }
        // The slot is made visible only when the new picture loads; on failure it keeps its
        // earlier visibility.
        if (reloadSpriteFile(m_pccbSkill[i], skill->picture)) {
            m_pccbSkill[i]->setVisible(true);
        }
    }
}

void CGuildWarMemeberMsgContent::_onClickHead(CCObject* /*sender*/, unsigned int /*event*/)
{
    openPlayerProfile(m_playerId);
}

void CGuildWarMemeberMsgContent::_onClickKick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // With no delegate a kick click does nothing.
    if (m_pDelegate != nullptr) {
        m_pDelegate->kickMemberFromCityWar(m_playerId);
    }
}

SEL_MenuHandler CGuildWarMemeberMsgContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                           const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarMemeberMsgContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                               const char* pSelectorName)
{
    // Handlers are given only for this cell's own layout, so another target's selector names are
    // never bound to this cell.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHead", cccontrol_selector(CGuildWarMemeberMsgContent::_onClickHead)},
        {"onClickKick", cccontrol_selector(CGuildWarMemeberMsgContent::_onClickKick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarMemeberMsgContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                           CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    static const char* const kSkillNames[kSkillSlots] = {"skill1", "skill2", "skill3", "skill4", "skill5"};
    const char* page = "CGuildWarMemeberMsgContent";
    const char* n = pMemberVariableName;
    // "skill1" to "skill5" bind to slots 0 to 4; the first matching name returns true.
    for (int i = 0; i < kSkillSlots; ++i) {
        if (bindLayoutMember(page, kSkillNames[i], n, pNode, m_pccbSkill[i])) {
            return true;
        }
    }
    // The chain stops at the first name that binds; false means the name is none of this cell's.
    return bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "btnHead", n, pNode, m_pccbBtnHead) ||
           bindLayoutMember(page, "btnKick", n, pNode, m_pccbBtnKick);
}

void CGuildWarMemeberMsgContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // kControlPriority (-232) is lower than the popup's -231, so the dispatcher gives these
    // buttons a touch before the modal layer swallows it.
    for (CCControlButton* button : {m_pccbBtnHead, m_pccbBtnKick}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
