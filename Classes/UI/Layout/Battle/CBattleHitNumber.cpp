/*
 * Implements the floating-number nodes and the hit effect. Each number subclass formats its value
 * and hands the text to the shared play, which shows the node, writes the label and runs "upmove".
 * The "playCompleted" callback, resolved here, hides the node again. The hit effect only runs its
 * "play" timeline. All of these nodes are built from layouts through createLayoutNode.
 */
#include "Battle/CBattleHitNumber.h"

#include "Battle/BattleCritsNum.h"
#include "Battle/BattleDodgeNum.h"
#include "Battle/BattleHealNum.h"
#include "Battle/CBattleHitAni.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCCommon.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

CBattleNumberNode::~CBattleNumberNode()
{
    // Pairs with the label binding made in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pLabelNumber);
}

void CBattleNumberNode::onEnter()
{
    CCNode::onEnter();
}

void CBattleNumberNode::onExit()
{
    CCNode::onExit();
}

bool CBattleNumberNode::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Names aimed at other objects are declined, so only this node's own label is claimed.
    if (pTarget != this) {
        return false;
    }
    // A label of another kind leaves the member unbound: the number plays without text.
    return bindLayoutMember("CBattleNumberNode", "number", pMemberVariableName, pNode, m_pLabelNumber);
}

bool CBattleNumberNode::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                  CCBValue* /*pCCBValue*/)
{
    return false;
}

SEL_MenuHandler CBattleNumberNode::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleNumberNode::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN CBattleNumberNode::onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only the "playCompleted" keyframe callback aimed at this node resolves. Any other name gets
    // null.
    if (pTarget == this && std::strcmp(pSelectorName, "playCompleted") == 0) {
        return callfuncN_selector(CBattleNumberNode::_playCompleted);
    }
    return nullptr;
}

void CBattleNumberNode::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Starts hidden, so nothing shows before the first play.
    setVisible(false);
}

void CBattleNumberNode::play(const char* text)
{
    setVisible(true);
    // Dodge passes null, so its label keeps whatever text the layout gave it.
    if (m_pLabelNumber != nullptr && text != nullptr) {
        m_pLabelNumber->setString(text);
    }
    // With no animation manager the node is shown but never hidden again, since only the
    // timeline's callback hides it.
    if (getAnimationManager() != nullptr) {
        getAnimationManager()->runAnimationsForSequenceNamed("upmove");
    }
}

void CBattleNumberNode::_playCompleted(CCNode* /*node*/)
{
    setVisible(false);
}

CBattleHitNumber* CBattleHitNumber::create()
{
    return createLayoutNode<CBattleHitNumber>();
}

void CBattleHitNumber::playHitNumberAni(int value)
{
    // The value is written as given: -120 shows "-120".
    play(FormatString("%d", value).c_str());
}

CBattleCritsNum* CBattleCritsNum::create()
{
    return createLayoutNode<CBattleCritsNum>();
}

void CBattleCritsNum::playNumberAni(int value)
{
    play(FormatString("%d", value).c_str());
}

CBattleDodgeNum* CBattleDodgeNum::create()
{
    return createLayoutNode<CBattleDodgeNum>();
}

void CBattleDodgeNum::playAni()
{
    play(nullptr);
}

CBattleHealNum* CBattleHealNum::create()
{
    return createLayoutNode<CBattleHealNum>();
}

void CBattleHealNum::playHealNumAni(int value)
{
    // Prefixes a plus sign: 35 shows "+35".
    play(FormatString("+%d", value).c_str());
}

CBattleHitAni* CBattleHitAni::create()
{
    return createLayoutNode<CBattleHitAni>();
}

CBattleHitAni::~CBattleHitAni() = default;

void CBattleHitAni::onEnter()
{
    CCNode::onEnter();
}

void CBattleHitAni::onExit()
{
    CCNode::onExit();
}

void CBattleHitAni::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

void CBattleHitAni::playHitAni()
{
    // With no animation manager the call does nothing.
    if (getAnimationManager() != nullptr) {
        getAnimationManager()->runAnimationsForSequenceNamed("play");
    }
}
