/*
 * Implements one fighter node of a battle replay. The layout reader binds named layout nodes to
 * the member pointers through onAssignCCBMemberVariable, then onNodeLoaded builds the hit, crit,
 * dodge and heal parts under the bound anchors and adds the HTML buff line. onInit copies identity
 * and starting health from the role record and hides the dead and escape markers. Replay events
 * (hurt, crits, heal) play their number animation and route the health change through
 * applyHpChange, which sums in 64 bits, clamps through setHp, resizes the bar and rewrites the
 * "hp/max" text. Buffs gathered by addBuff appear only when updateBuff rebuilds the markup, and
 * dead or escape wipe them.
 */
#include "Battle/BattleObject.h"

#include "Battle/BattleCritsNum.h"
#include "Battle/BattleDodgeNum.h"
#include "Battle/BattleHealNum.h"
#include "Battle/CBattleHitAni.h"
#include "Battle/CBattleHitNumber.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Horizontal size of the attack lunge; attack picks its sign from the fighter's side.
constexpr float kLungeDistance = 20.0f;
constexpr float kLungeSeconds = 0.1f;

// Saturates a 64-bit value to the int range, e.g. INT_MAX + 5 becomes INT_MAX and INT_MIN - 1
// becomes INT_MIN.
int clampToInt(long long value)
{
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, value)));
}

// Builds a page by id and keeps it only when its root is a T. It is added under the anchor, so the
// tree owns it. Null comes back when the page or the cast fails, and every caller of the part
// checks for null.
template <typename T>
T* buildPart(CCB_ID id, CCNode* anchor)
{
    auto* part = dynamic_cast<T*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
    if (part != nullptr) {
        anchor->addChild(part);
    }
    return part;
}

} // namespace

CBattleObject::CBattleObject() = default;

// Releases only the members bound from the layout; the parts built in onNodeLoaded are children
// and go with the tree.
CBattleObject::~CBattleObject()
{
    releaseLayoutMember(m_pHPbar);
    releaseLayoutMember(m_pHitEffectPos);
    releaseLayoutMember(m_pHitNumberPos);
    releaseLayoutMember(m_pSkillNamePos);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pHPNumLabel);
    releaseLayoutMember(m_pDead);
    releaseLayoutMember(m_pEscape);
    releaseLayoutMember(m_pPortrait);
    releaseLayoutMember(m_pBuffLabel);
}

void CBattleObject::onEnter()
{
    CCLayer::onEnter();
}

void CBattleObject::onExit()
{
    CCLayer::onExit();
}

SEL_MenuHandler CBattleObject::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleObject::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

// Binds only for this node as target. The chain stops at the first layout name that matches, and a
// name matching none returns false, leaving it unbound.
bool CBattleObject::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleObject";
    return bindLayoutMember(page, "hpbar", pMemberVariableName, pNode, m_pHPbar) ||
           bindLayoutMember(page, "hit_effect_pos", pMemberVariableName, pNode, m_pHitEffectPos) ||
           bindLayoutMember(page, "hit_number_pos", pMemberVariableName, pNode, m_pHitNumberPos) ||
           bindLayoutMember(page, "skill_name_pos", pMemberVariableName, pNode, m_pSkillNamePos) ||
           bindLayoutMember(page, "name", pMemberVariableName, pNode, m_pName) ||
           bindLayoutMember(page, "hp_number", pMemberVariableName, pNode, m_pHPNumLabel) ||
           bindLayoutMember(page, "dead", pMemberVariableName, pNode, m_pDead) ||
           bindLayoutMember(page, "escape", pMemberVariableName, pNode, m_pEscape) ||
           bindLayoutMember(page, "portrait", pMemberVariableName, pNode, m_pPortrait) ||
           bindLayoutMember(page, "label_buff", pMemberVariableName, pNode, m_pBuffLabel);
}

bool CBattleObject::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                              CCBValue* /*pCCBValue*/)
{
    return false;
}

// Runs after all members are bound, so the anchors are known here. A missing anchor skips its
// parts, leaving those pointers null.
void CBattleObject::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pHitEffectPos != nullptr) {
        m_pHitAni = buildPart<CBattleHitAni>(CCB_ID_BATTLE_HIT_ANI, m_pHitEffectPos);
    }
    if (m_pHitNumberPos != nullptr) {
        m_pHitNumber = buildPart<CBattleHitNumber>(CCB_ID_BATTLE_HIT_NUMBER, m_pHitNumberPos);
        m_pCritsNum = buildPart<CBattleCritsNum>(CCB_ID_BATTLE_CRITS_NUM, m_pHitNumberPos);
        m_pDodgeNum = buildPart<CBattleDodgeNum>(CCB_ID_BATTLE_DODGE_NUM, m_pHitNumberPos);
        m_pHealNum = buildPart<CBattleHealNum>(CCB_ID_BATTLE_HEAL_NUM, m_pHitNumberPos);
    }
    _createBuffLabel();
}

void CBattleObject::_createBuffLabel()
{
    if (m_pBuffLabel == nullptr) {
        CCLog("CBattleObject: no \"label_buff\" in the layout: no buff line");
        return;
    }
    // Zero width with the placeholder's font size as height; the line takes the placeholder's
    // anchor and position and is drawn at z -1, behind the other children.
    m_pBuffLine = CCHTMLLabel::createWithString("", CCSize(0, m_pBuffLabel->getFontSize()), "default");
    if (m_pBuffLine == nullptr) {
        return;
    }
    m_pBuffLine->setAnchorPoint(m_pBuffLabel->getAnchorPoint());
    m_pBuffLine->setPosition(m_pBuffLabel->getPosition());
    addChild(m_pBuffLine, -1);
}

// onInit does not touch the buff list or m_state, so a reused node keeps those.
void CBattleObject::onInit(const BattleInfo_RoleInfo& role)
{
    setID(role.id());
    setName(role.name());
    setLevel(role.level());
    initHp(role.hp());
    setPos(role.pos());
    setRoleType(role.type());
    if (m_pDead != nullptr) {
        m_pDead->setVisible(false);
    }
    if (m_pEscape != nullptr) {
        m_pEscape->setVisible(false);
    }
}

void CBattleObject::attack(int skillId)
{
    // Even positions lunge right, odd ones left: pos 3 moves -20 and then +20 over 0.1 s each,
    // ending where it started.
    const float dx = m_pos % 2 == 0 ? kLungeDistance : -kLungeDistance;
    runAction(CCSequence::create(CCMoveBy::create(kLungeSeconds, CCPoint(dx, 0)),
                                 CCMoveBy::create(kLungeSeconds, CCPoint(-dx, 0)), nullptr));
    playSkillTextAni(skillId);
}

void CBattleObject::applyHpChange(long long delta)
{
    // Example: hp 50, max 100, delta -80 gives -30 in 64 bits; setHp raises it to 0 and the ratio
    // 0 hides the bar. A maximum of 0 or less also gives ratio 0.
    setHp(clampToInt(static_cast<long long>(m_hp) + delta));
    setHPPercent(m_maxHp > 0 ? static_cast<float>(static_cast<double>(m_hp) / m_maxHp) : 0.0f);
    updateHpLabel();
}

// The shown number is the negated value, clamped to the int range (-INT_MIN does not fit).
void CBattleObject::hurt(int value, bool showHit)
{
    // The hit effect plays only when showHit is set; the number and the health change happen
    // either way.
    if (showHit && m_pHitAni != nullptr) {
        m_pHitAni->playHitAni();
    }
    if (m_pHitNumber != nullptr) {
        m_pHitNumber->playHitNumberAni(clampToInt(-static_cast<long long>(value)));
    }
    applyHpChange(-static_cast<long long>(value));
}

void CBattleObject::crits(int value)
{
    // Unlike hurt, a crit always plays the hit effect.
    if (m_pHitAni != nullptr) {
        m_pHitAni->playHitAni();
    }
    if (m_pCritsNum != nullptr) {
        m_pCritsNum->playNumberAni(clampToInt(-static_cast<long long>(value)));
    }
    applyHpChange(-static_cast<long long>(value));
}

// A dodge shows its marker and leaves health untouched.
void CBattleObject::dodge()
{
    if (m_pHitAni != nullptr) {
        m_pHitAni->playHitAni();
    }
    if (m_pDodgeNum != nullptr) {
        m_pDodgeNum->playAni();
    }
}

// The amount is used as passed, so a negative value lowers health through the same clamp.
void CBattleObject::heal(int value)
{
    if (m_pHealNum != nullptr) {
        m_pHealNum->playHealNumAni(value);
    }
    applyHpChange(value);
}

void CBattleObject::alive()
{
    if (m_pDead != nullptr) {
        m_pDead->setVisible(false);
    }
}

// Only the marker and the buffs change here; m_state is written by setState.
void CBattleObject::dead()
{
    if (m_pDead != nullptr) {
        m_pDead->setVisible(true);
    }
    clearBuff();
}

void CBattleObject::escape()
{
    if (m_pEscape != nullptr) {
        m_pEscape->setVisible(true);
    }
    clearBuff();
}

// The line is made visible even for an unknown id, which adds nothing. The same id added twice
// shows twice, and nothing changes on screen until updateBuff runs.
void CBattleObject::addBuff(int buffId, int rounds)
{
    if (m_pBuffLine != nullptr) {
        m_pBuffLine->setVisible(true);
    }
    const Buff_Info* record = CResourceControl::getInstance()->getResBuff()->getBuffInfo(buffId);
    if (record == nullptr) {
        return;
    }
    m_buffs.push_back({buffId, rounds, record->name});
}

// An empty list writes "": a lone "<p>" would show as text.
void CBattleObject::updateBuff()
{
    std::string text;
    if (!m_buffs.empty()) {
        text = "<p>";
        CResBuff* table = CResourceControl::getInstance()->getResBuff();
        for (const _BuffInfo& buff : m_buffs) {
            const Buff_Info* record = table->getBuffInfo(buff.buffId);
            // A buff is green only when its record exists and has bufftype 0; an unknown id or any
            // other type is red. Each entry reads as name followed directly by rounds, e.g. rounds
            // 3 ends in "3]".
            const bool good = record != nullptr && record->bufftype == 0;
            text += FormatString("<font face = \"Font_20\" color = \"#%s\">[%s%d]</font>", good ? "00FF00" : "FF0000",
                                 buff.name.c_str(), buff.rounds);
        }
        text += "</p>";
    }
    m_buffText = text;
    if (m_pBuffLine != nullptr) {
        m_pBuffLine->setString(text.c_str());
    }
}

// The line stays hidden until the next addBuff.
void CBattleObject::clearBuff()
{
    m_buffs.clear();
    m_buffText.clear();
    if (m_pBuffLine != nullptr) {
        m_pBuffLine->setString("");
        m_pBuffLine->setVisible(false);
    }
}

void CBattleObject::playSkillTextAni(int skillId)
{
    // A yellow label under the skill anchor waits 1 s, shrinks to nothing in 0.2 s, then
    // removeSkillTextAni removes it; each attack adds its own label, so quick attacks stack them.
    const Skill_Info* skill = CResourceControl::getInstance()->getResSkill()->getSkillInfo(skillId);
    if (skill == nullptr || m_pSkillNamePos == nullptr) {
        return;
    }
    CCLabelTTF* label = CCLabelTTF::create(skill->name.c_str(), "Helvetica-Bold", 26);
    if (label == nullptr) {
        return;
    }
    label->setColor(ccc3(255, 246, 0));
    m_pSkillNamePos->addChild(label);
    label->runAction(
        CCSequence::create(CCDelayTime::create(1.0f), CCScaleTo::create(0.2f, 0.0f),
                           CCCallFuncN::create(this, callfuncN_selector(CBattleObject::removeSkillTextAni)), nullptr));
}

void CBattleObject::removeSkillTextAni(CCNode* node)
{
    if (node != nullptr) {
        node->removeFromParentAndCleanup(true);
    }
}

// The side effects run before m_state is written, because the return to normal checks the old
// state: only dead to normal hides the dead marker, and the escape marker stays shown. Dead or
// escape set again repeat their effects.
void CBattleObject::setState(_OBJ_STATE state)
{
    if (state == OBJ_STATE_DEAD) {
        dead();
    } else if (state == OBJ_STATE_ESCAPE) {
        escape();
    } else if (state == OBJ_STATE_NORMAL && m_state == OBJ_STATE_DEAD) {
        alive();
    }
    m_state = state;
}

_OBJ_STATE CBattleObject::getState()
{
    return m_state;
}

void CBattleObject::setID(long long id)
{
    m_id = id;
}

long long CBattleObject::getID()
{
    return m_id;
}

std::string CBattleObject::getName()
{
    return m_name;
}

void CBattleObject::setName(std::string name)
{
    m_name = std::move(name);
}

void CBattleObject::showNameInHead(std::string text)
{
    if (m_pName != nullptr) {
        m_pName->setString(text.c_str());
    }
}

int CBattleObject::getLevel()
{
    return m_level;
}

void CBattleObject::setLevel(int level)
{
    m_level = level;
}

void CBattleObject::setPortrait(std::string file)
{
    if (m_pPortrait == nullptr || file.empty()) {
        return;
    }
    // The rect is reset to the whole texture because the new picture's size can differ from the
    // layout's.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
    if (texture == nullptr) {
        CCLog("CBattleObject: no portrait picture %s", file.c_str());
        return;
    }
    m_pPortrait->setTexture(texture);
    m_pPortrait->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void CBattleObject::setTablePortrait(const std::string& file)
{
    // Names that are not plain relative names are logged and dropped; an empty name is stopped in
    // setPortrait.
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(file)) {
        CCLog("CBattleObject: portrait name refused");
        return;
    }
    setPortrait(file);
}

int CBattleObject::getHp()
{
    return m_hp;
}

int CBattleObject::getMaxHp()
{
    return m_maxHp;
}

void CBattleObject::setHp(int value)
{
    // Clamps to 0..max, with a negative max taken as 0: max 100 turns 150 into 100 and -5 into 0.
    m_hp = std::max(0, std::min(value, std::max(0, m_maxHp)));
}

void CBattleObject::setMaxHp(int value)
{
    m_maxHp = value;
}

void CBattleObject::updateHpLabel()
{
    if (m_pHPNumLabel != nullptr) {
        m_pHPNumLabel->setString(FormatString("%d/%d", m_hp, m_maxHp).c_str());
    }
}

void CBattleObject::setPos(int pos)
{
    m_pos = pos;
}

int CBattleObject::getPos()
{
    return m_pos;
}

void CBattleObject::setRoleType(int type)
{
    m_roleType = type;
}

int CBattleObject::getRoleType()
{
    return m_roleType;
}

void CBattleObject::setPortraitScale(float scale)
{
    if (m_pPortrait != nullptr) {
        m_pPortrait->setScale(scale);
    }
}

float CBattleObject::getPortraitScale()
{
    return m_pPortrait != nullptr ? m_pPortrait->getScale() : 1.0f;
}

void CBattleObject::setHPPercent(float percent)
{
    if (m_pHPbar == nullptr) {
        return;
    }
    // The negated test also hides the bar for NaN.
    if (!(percent > 0.0f)) {
        m_pHPbar->setVisible(false);
        return;
    }
    percent = std::min(percent, 1.0f);
    m_pHPbar->setVisible(true);
    CCNode* frame = m_pHPbar->getParent();
    // The width scales the parent's size, or the bar's own without a parent: a frame 200 wide at
    // 0.25 gives 50.
    const CCSize full = frame != nullptr ? frame->getContentSize() : m_pHPbar->getContentSize();
    m_pHPbar->setPreferredSize(CCSize(full.width * percent, full.height));
}

void CBattleObject::initHp(int value)
{
    setMaxHp(value);
    // A maximum of 0 or less keeps health 0 and hides the bar (setHp clamps, the ratio is 0).
    m_hp = std::max(0, value);
    setHPPercent(value > 0 ? 1.0f : 0.0f);
    updateHpLabel();
}
