#include "CRookieGuide.h"

#include "Common/Storage/UserDefaultManager.h"

using namespace engine;

CRookieGuide* CRookieGuide::getInstance()
{
    // Lives until the process ends; never in the scene.
    static CRookieGuide* s_instance = [] {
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
    settings->flush();
}
