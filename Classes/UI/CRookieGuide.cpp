/*
 * Keeps each guide's step in the settings through CUserDefaultManager, flushing on every write so
 * progress survives restarts. Also adds a pointing hand, read from a CCB layout, to a given parent
 * node under a fixed tag; removal and visibility changes find it again by that tag. The step
 * functions are static, and the pointer functions act only on the node passed in, so the shared
 * instance holds no guide state.
 */
#include "CRookieGuide.h"

#include "Common/Storage/UserDefaultManager.h"

#include "CCBReader/CCBReader.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "platform/CCCommon.h"

using namespace engine;
using namespace engine::extension;

namespace {
const char* const kPointerLayout = "ui_RookieGuid";
} // namespace

CRookieGuide* CRookieGuide::getInstance()
{
    // Lives until the process ends; never in the scene.
    static CRookieGuide* s_instance = [] {
        // Created and initialised on the first call only, and never released.
        auto* guide = new CRookieGuide();
        guide->init();
        guide->setZOrder(1000);
        return guide;
    }();
    return s_instance;
}

int CRookieGuide::getGuidStep(int guide)
{
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    switch (guide) {
    case kFightGuide:
        // Until the first setGuidStep, these return the start values 0 and 1000.
        return settings->getValue(USER_KEY_FIGHT_GUIDE_STEP, kFightGuideStart);
    case kRefineGuide:
        return settings->getValue(USER_KEY_REFINE_GUIDE_STEP, kRefineGuideStart);
    default:
        return 0;
    }
}

void CRookieGuide::setGuidStep(int guide, int step)
{
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    if (guide == kFightGuide) {
        settings->setValue(USER_KEY_FIGHT_GUIDE_STEP, step);
    } else if (guide == kRefineGuide) {
        settings->setValue(USER_KEY_REFINE_GUIDE_STEP, step);
    }
    // The flush runs even when the guide number matched nothing.
    settings->flush();
}

void CRookieGuide::setGuidPos(CCPoint position, CCNode* parent, int type)
{
    if (parent == nullptr) {
        return;
    }
    // Tag, rotation and position go on this wrapper, so the hand's own nodding move stays relative
    // to it.
    CCNode* pointer = CCNode::create();
    auto* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), nullptr, nullptr, nullptr);
    CCNode* hand = reader->readNodeGraphFromFile(kPointerLayout, nullptr);
    if (hand != nullptr) {
        pointer->addChild(hand);
        // The hand nods towards what it points at, never past its tip.
        CCActionInterval* nod = CCMoveBy::create(0.4f, CCPoint(0.0f, -4.0f));
        // The reversed move returns 4 points up, so the hand cycles between rest and 4 below it.
        hand->runAction(CCRepeatForever::create(CCSequence::create(nod, nod->reverse(), nullptr)));
    } else {
        CCLog("CRookieGuide: layout %s cannot be read; the pointer is empty", kPointerLayout);
    }
    // The read graph is now owned by the wrapper, so the reader can be released.
    reader->release();
    if (type != 0) {
        pointer->setRotation(90.0f);
    }
    pointer->setPosition(position);
    pointer->setTag(kPointerTag);
    // Clearing first keeps at most one tagged pointer per parent. The wrapper is added even when
    // the layout failed to load.
    removeRookieGuid(parent);
    parent->addChild(pointer);
}

void CRookieGuide::removeRookieGuid(CCNode* node)
{
    if (node == nullptr) {
        return;
    }
    if (CCNode* pointer = node->getChildByTag(kPointerTag)) {
        // Cleanup true also stops the hand's endless nodding action.
        pointer->removeFromParentAndCleanup(true);
    }
}

void CRookieGuide::setGuidView(CCNode* node, bool visible)
{
    if (node == nullptr) {
        return;
    }
    if (CCNode* pointer = node->getChildByTag(kPointerTag)) {
        pointer->setVisible(visible);
    }
}
