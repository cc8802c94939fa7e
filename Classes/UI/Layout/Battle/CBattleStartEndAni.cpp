/*
 * Implements three layout nodes shown during a fight: the start, win and lose banners, the type
 * hints and the countdown. Each binds its sprites or label by member name while the layout loads,
 * and releases them in its destructor. The banners and hints switch visibility through setShown.
 * The hints also drive the animation manager, and the countdown drives the node's scheduler.
 */
#include "Battle/CBattleStartEndAni.h"

#include "Battle/BattleTypeHintAni.h"
#include "Battle/CBattleSearchTime.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Skips null, so a layout missing one member still plays the rest.
void setShown(CCNode* node, bool shown)
{
    if (node != nullptr) {
        node->setVisible(shown);
    }
}

} // namespace

// --- start/end banner ---

CBattleStartEndAni* CBattleStartEndAni::create()
{
    return createLayoutNode<CBattleStartEndAni>();
}

CBattleStartEndAni::~CBattleStartEndAni()
{
    releaseLayoutMember(m_pStartBattle);
    releaseLayoutMember(m_pBattleWin);
    releaseLayoutMember(m_pBattleLose);
}

void CBattleStartEndAni::onEnter()
{
    CCNode::onEnter();
}

void CBattleStartEndAni::onExit()
{
    CCNode::onExit();
}

// Banner visibility stays as the layout set it until a play or hide.
void CBattleStartEndAni::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

SEL_MenuHandler CBattleStartEndAni::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleStartEndAni::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN CBattleStartEndAni::onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Resolves the layout's "hide" keyframe callback to the hide overload that takes a sender
    // node.
    if (pTarget == this && std::strcmp(pSelectorName, "hide") == 0) {
        return static_cast<SEL_CallFuncN>(&CBattleStartEndAni::hide);
    }
    return nullptr;
}

bool CBattleStartEndAni::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleStartEndAni";
    // The || chain stops at the first match. A name that none of the three claim returns false.
    return bindLayoutMember(page, "start_battle", pMemberVariableName, pNode, m_pStartBattle) ||
           bindLayoutMember(page, "win", pMemberVariableName, pNode, m_pBattleWin) ||
           bindLayoutMember(page, "lose", pMemberVariableName, pNode, m_pBattleLose);
}

bool CBattleStartEndAni::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                   CCBValue* /*pCCBValue*/)
{
    return false;
}

void CBattleStartEndAni::playStartBattle()
{
    // Only visibility changes here; no timeline is run.
    setShown(m_pStartBattle, true);
}

void CBattleStartEndAni::playBattleWin()
{
    setShown(m_pBattleWin, true);
}

void CBattleStartEndAni::playBattleLose()
{
    setShown(m_pBattleLose, true);
}

// Hides all three at once, whichever of them are shown.
void CBattleStartEndAni::hide()
{
    setShown(m_pStartBattle, false);
    setShown(m_pBattleWin, false);
    setShown(m_pBattleLose, false);
}

// Entry point for the keyframe callback; the sender is ignored.
void CBattleStartEndAni::hide(CCNode* /*sender*/)
{
    hide();
}

// --- type hint ---

CBattleTypeHintAni* CBattleTypeHintAni::create()
{
    return createLayoutNode<CBattleTypeHintAni>();
}

CBattleTypeHintAni::~CBattleTypeHintAni()
{
    releaseLayoutMember(m_pSearchEnemyHint);
    releaseLayoutMember(m_pBossHint);
    releaseLayoutMember(m_pPkHint);
}

void CBattleTypeHintAni::onEnter()
{
    CCNode::onEnter();
}

void CBattleTypeHintAni::onExit()
{
    CCNode::onExit();
}

void CBattleTypeHintAni::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

bool CBattleTypeHintAni::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleTypeHintAni";
    return bindLayoutMember(page, "search_enemy_hint", pMemberVariableName, pNode, m_pSearchEnemyHint) ||
           bindLayoutMember(page, "boss_hint", pMemberVariableName, pNode, m_pBossHint) ||
           bindLayoutMember(page, "pk_hint", pMemberVariableName, pNode, m_pPkHint);
}

// The order matters. stopAllHintAni runs first, so the chosen sprite is shown after the wholesale
// hide instead of being hidden by it. Any earlier timeline is also stopped before the new one
// starts.
void CBattleTypeHintAni::show(CCSprite* hint, const char* timeline)
{
    stopAllHintAni();
    setShown(hint, true);
    // With no animation manager the sprite is shown but no timeline runs.
    if (getAnimationManager() != nullptr) {
        getAnimationManager()->runAnimationsForSequenceNamed(timeline);
    }
}

void CBattleTypeHintAni::playSearchEnemyHintAni()
{
    show(m_pSearchEnemyHint, "playsearchenemyhint");
}

void CBattleTypeHintAni::playBossHintAni()
{
    show(m_pBossHint, "playbosshint");
}

void CBattleTypeHintAni::playPkHintAni()
{
    show(m_pPkHint, "playpkhint");
}

void CBattleTypeHintAni::stopAllHintAni()
{
    setShown(m_pSearchEnemyHint, false);
    setShown(m_pBossHint, false);
    setShown(m_pPkHint, false);
    // Both the manager and its root node may be null, and either case is checked before the
    // actions are stopped.
    if (getAnimationManager() != nullptr && getAnimationManager()->getRootNode() != nullptr) {
        getAnimationManager()->getRootNode()->stopAllActions();
    }
}

// --- countdown ---

CBattleSearchTime* CBattleSearchTime::create()
{
    return createLayoutNode<CBattleSearchTime>();
}

CBattleSearchTime::~CBattleSearchTime()
{
    releaseLayoutMember(m_pTimer);
}

void CBattleSearchTime::onEnter()
{
    CCNode::onEnter();
}

void CBattleSearchTime::onExit()
{
    CCNode::onExit();
}

void CBattleSearchTime::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

bool CBattleSearchTime::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    return bindLayoutMember("CBattleSearchTime", "time", pMemberVariableName, pNode, m_pTimer);
}

void CBattleSearchTime::onStart(int seconds)
{
    setVisible(true);
    if (m_pTimer != nullptr) {
        m_pTimer->setString(FormatString("%d", seconds).c_str());
    }
    // A start of zero or less counts as one second, while the label still shows the value given.
    // onStart(0) writes "0", ticks once and writes "0" again.
    m_remaining = seconds > 0 ? seconds : 1;
    // Runs with a one-second interval and a one-second first delay. The repeat count may allow one
    // call more than needed, but update unschedules itself at 0. Example: a start of 3 shows 2, 1
    // and 0 over three seconds.
    schedule(schedule_selector(CBattleSearchTime::update), 1.0f, static_cast<unsigned int>(m_remaining), 1.0f);
}

void CBattleSearchTime::update(float /*dt*/)
{
    --m_remaining;
    if (m_pTimer != nullptr) {
        m_pTimer->setString(FormatString("%d", m_remaining).c_str());
    }
    // Stops at 0, so the label never goes below zero even if the scheduler would fire again.
    if (m_remaining <= 0) {
        unschedule(schedule_selector(CBattleSearchTime::update));
    }
}

void CBattleSearchTime::onStop()
{
    // Leaves m_remaining and the label text as they were.
    setVisible(false);
    unschedule(schedule_selector(CBattleSearchTime::update));
}
