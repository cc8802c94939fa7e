/*
 * Builds the loading overlay: entering enables touch and hides it, then schedules a single reveal
 * after kShowDelaySeconds. Its targeted handler claims each touch at -9999 and swallows it, and
 * leaving removes that handler. It binds no layout members and resolves no selectors.
 */
#include "Frame/Loading.h"

#include "LayoutMember.h"

#include "CCDirector.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

CLoading* CLoading::create()
{
    return createLayoutNode<CLoading>();
}

void CLoading::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Touches are already swallowed while the overlay is still invisible.
    setVisible(false);
    scheduleOnce(schedule_selector(CLoading::_showSelf), kShowDelaySeconds);
}

void CLoading::onExit()
{
    CCLayer::onExit();
    // Unregisters so a removed overlay stops blocking touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CLoading::_showSelf(float /*dt*/)
{
    setVisible(true);
}

void CLoading::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CLoading::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

SEL_MenuHandler CLoading::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CLoading::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CLoading::onAssignCCBMemberVariable(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/, CCNode* /*pNode*/)
{
    return false;
}

void CLoading::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
