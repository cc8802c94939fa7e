/*
 * Shows a tutorial dialogue that walks through one of two text tables, the fight guide or the
 * refine guide. The layout is built by the CCB reader. Selector resolution binds the OK and close
 * buttons, member assignment binds the nodes, and onNodeLoaded hides both guide sprites and lifts
 * the buttons above the layer's touch swallowing. setGuidContentView must then pick the guide and
 * show its first text. Each button press goes through _advance: a step with a table entry just
 * shows its text, while a step listed in the switch saves progress to CRookieGuide, notifies
 * listeners and removes the dialogue.
 */
#include "CGamePrompt.h"

#include "CRookieGuide.h"

#include "Common/NotificaitonCenter.h"
#include "LayoutMember.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/user_default/CCUserDefault.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdio>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Pairs a step number with its line. Missing numbers, such as fight 6, 8 and 10, are exactly the
// steps that _advance treats as closing steps.
struct GuideText {
    int step;
    const char* text;
};

// Fight steps start at 1. The last text is step 14, so advancing from it reaches 15, which ends
// the guide.
const GuideText kFightTexts[] = {
    {1, "欢迎来到秘境远征的世界！好久不见，我是茉菲！"},
    {2, "从进入游戏开始，您的角色就在自动战斗了。"},
    {3, "即使退出游戏甚至关机都在努力打怪升级哦！！！而且不消耗流量的！"},
    {4, "您只需要决定角色去哪个地图练级，并及时回来清理背包便可以轻松获得收益。"},
    {5, "那我们就去挑战一下关卡BOSS吧，打赢后去更高的地图升级试试！"},
    {7, "好的这就是战斗界面了！选择地图可以打开列表！"},
    {9, "选择当前地图的挑战按钮，便可以进行BOSS战！"},
    {11, "点击挑战后，下一场便会迎来BOSS战！请耐心等待哦，BOSS肯定会掉落极品装备的！"},
    {12, "战胜后就可以开启新的地图，失败则不会耗费挑战次数的哦！另外别忘记找我领取BOSS礼包。"},
    {13, "升级后记得去技能界面升级自己喜欢的职业！然后强化装备！希望您能早日获得神器哦！"},
    {14, "12级便可以找戈蒙加入公会和大家一起游戏啦！说不定还会有萌萌的妹子哟！"},
};

// Refine steps start at 1001. The last text is step 1012, so advancing from it reaches 1013, which
// ends the guide.
const GuideText kRefineTexts[] = {
    {1001, "那边那个小伙挺帅的嘛！~~~hi，大家好我是苔琳！"},
    {1002, "这个游戏里的强化装备居然不会爆掉！！！太公道了！！！"},
    {1003, "作为不碎装备会死星人的我怎么能忍,所以…嗯…原来碎装备的炼金破老头已经回家养老了！"},
    {1004, "现在你只要把不需要的装备给我熔炼便可以轻松获得各种碎片！"},
    {1005, "更有几率获得高品质的装备哦！橙色装备甚至可以熔出神器！"},
    {1007, "碎片多了别忘记去打造装备看看哦！点这里~"},
    {1009, "打造栏位越多出现好装备的几率越大，30级后便有几率打造传说中的流光套哦！试试吧！"},
    {1012, "怎么样？这次老娘不坑了吧！再说我坑的话，我请你去死一死如何？"},
};

// The checkpoint flag of a guide ("KEY_FIGHT_4", "KEY_REFINE_5"), set once and never cleared.
void setCheckpoint(const std::string& key)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // The read comes first so that a flag already set costs no write or flush.
    if (!defaults->getBoolForKey(key.c_str(), false)) {
        defaults->setBoolForKey(key.c_str(), true);
        defaults->flush();
    }
}

} // namespace

CGamePrompt* CGamePrompt::create()
{
    auto* page = new CGamePrompt();
    // The object is not autoreleased yet, so a failed init has to be deleted directly.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CGamePrompt::~CGamePrompt()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_rookieGuidContent);
    releaseLayoutMember(m_pGuideGirl[0]);
    releaseLayoutMember(m_pGuideGirl[1]);
}

// Linear search through the guide's table. An unknown guide or a step with no entry gives an empty
// string, e.g. (1, 6) returns "".
std::string CGamePrompt::contentOf(int guide, int step)
{
    if (guide == CRookieGuide::kFightGuide) {
        for (const GuideText& t : kFightTexts) {
            if (t.step == step) {
                return t.text;
            }
        }
    } else if (guide == CRookieGuide::kRefineGuide) {
        for (const GuideText& t : kRefineTexts) {
            if (t.step == step) {
                return t.text;
            }
        }
    }
    return std::string();
}

void CGamePrompt::setGuidContentView(int guide, int step)
{
    if (guide != CRookieGuide::kFightGuide && guide != CRookieGuide::kRefineGuide) {
        CCLog("CGamePrompt: no guide %d", guide);
        return;
    }
    m_nGuidType = guide;
    // The guide is 1 or 2 here, so the index is 0 for the fight sprite and 1 for the refine
    // sprite. The other sprite stays hidden from onNodeLoaded.
    if (CCSprite* girl = m_pGuideGirl[guide - 1]) {
        girl->setVisible(true);
    }
    if (step != 0) {
        m_nGuidStep = step;
    } else {
        // Step 0 maps to the guide's first entry, e.g. guide 2 with step 0 starts at 1001.
        m_nGuidStep = guide == CRookieGuide::kFightGuide ? 1 : 1001;
    }
    _showContent(m_nGuidStep);
}

void CGamePrompt::_showContent(int step)
{
    if (m_rookieGuidContent != nullptr) {
        // The label is set through _showContent only after layout loading, so a missing label just
        // skips the update.
        m_rookieGuidContent->setString(contentOf(m_nGuidType, step).c_str());
    }
}

void CGamePrompt::onOk(CCObject* /*sender*/, unsigned int /*event*/)
{
    _advance();
}

void CGamePrompt::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Close does not skip the guide; it advances exactly like OK.
    _advance();
}

void CGamePrompt::_advance()
{
    // Trace: at step 5, OK makes it 6, which hits the first case and closes. At step 2 it makes it
    // 3, which falls to default and shows text 3.
    ++m_nGuidStep;
    const int type = m_nGuidType;
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    // A listener may drop the page that holds the prompt: keep it alive to the end.
    retain();
    bool closes = true;
    // Closing cases store a step and close the prompt; the default keeps the prompt open on the
    // new step.
    switch (m_nGuidStep) {
    case 6:
        CRookieGuide::setGuidStep(type, 7);
        // Writes the flag "KEY_FIGHT_4" once, alongside the stored step.
        setCheckpoint("KEY_FIGHT_" + std::to_string(4));
        bus->notify(NOTIFY_FIGHT_GUIDE_6, nullptr);
        break;
    case 8:
        CRookieGuide::setGuidStep(type, 8);
        bus->notify(NOTIFY_FIGHT_GUIDE_8, nullptr);
        break;
    case 10:
        CRookieGuide::setGuidStep(type, 10);
        bus->notify(NOTIFY_FIGHT_GUIDE_10, nullptr);
        break;
    case 15:
        // The fight guide is stored as done. Only this case tells the delegate, which gets only
        // the end call.
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, CRookieGuide::kFightGuideDone);
        if (m_pPromptDelegate != nullptr) {
            m_pPromptDelegate->onGuidEndCallBack();
        }
        break;
    case 1006:
        CRookieGuide::setGuidStep(type, 1006);
        setCheckpoint("KEY_REFINE_" + std::to_string(5));
        bus->notify(NOTIFY_REFINE_GUIDE_1006, nullptr);
        break;
    case 1008:
        CRookieGuide::setGuidStep(type, 1008);
        bus->notify(NOTIFY_REFINE_GUIDE_1008, nullptr);
        break;
    case 1010:
        CRookieGuide::setGuidStep(type, 1011);
        bus->notify(NOTIFY_REFINE_GUIDE_1010, nullptr);
        break;
    case 1011:
        CRookieGuide::setGuidStep(type, 1011);
        bus->notify(NOTIFY_REFINE_GUIDE_1011, nullptr);
        break;
    case 1013:
        // The refine guide ends with no notification and no delegate call.
        CRookieGuide::setGuidStep(type, CRookieGuide::kRefineGuideDone);
        break;
    default:
        closes = false;
        // A step with neither a case nor a text would leave the label empty and the prompt open.
        _showContent(m_nGuidStep);
        break;
    }
    if (closes) {
        // Runs after the notifications, so listeners still see the prompt attached to its parent.
        removeFromParent();
    }
    // This can free the prompt if removal dropped the last other reference, so no member access
    // may follow.
    release();
}

void CGamePrompt::onEnter()
{
    CCLayer::onEnter();
    // Turning touch on makes the layer call registerWithTouchDispatcher.
    setTouchEnabled(true);
}

void CGamePrompt::onExit()
{
    CCLayer::onExit();
    // Drops the targeted registration made in registerWithTouchDispatcher, so a detached prompt
    // stops swallowing touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CGamePrompt::registerWithTouchDispatcher()
{
    // Swallowing at -995 puts the prompt ahead of handlers with higher priority values.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGamePrompt::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claiming every touch blocks the page underneath while the dialogue is up.
    return true;
}

SEL_MenuHandler CGamePrompt::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The layout binds no menu items, only control buttons.
    return nullptr;
}

SEL_CCControlHandler CGamePrompt::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    if (std::strcmp(pSelectorName, "onOk") == 0) {
        return cccontrol_selector(CGamePrompt::onOk);
    }
    if (std::strcmp(pSelectorName, "onClose") == 0) {
        return cccontrol_selector(CGamePrompt::onClose);
    }
    return nullptr;
}

bool CGamePrompt::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGamePrompt";
    const char* name = pMemberVariableName;
    // The || chain stops at the first name that binds; an unknown name yields false.
    return bindLayoutMember(page, "background", name, pNode, m_pBackGround) ||
           bindLayoutMember(page, "rookieGuidContent", name, pNode, m_rookieGuidContent) ||
           bindLayoutMember(page, "spr_girlFight", name, pNode, m_pGuideGirl[0]) ||
           bindLayoutMember(page, "spr_girlRefine", name, pNode, m_pGuideGirl[1]);
}

void CGamePrompt::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both sprites start hidden; setGuidContentView shows the one for the chosen guide.
    for (CCSprite* girl : m_pGuideGirl) {
        if (girl != nullptr) {
            girl->setVisible(false);
        }
    }
    CCArray* children = getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* button = dynamic_cast<CCControlButton*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
            // -996 sorts before the layer's -995, so buttons get their touches before the layer
            // swallows them.
            button->setTouchPriority(kTouchPriority - 1);
        }
    }
}
