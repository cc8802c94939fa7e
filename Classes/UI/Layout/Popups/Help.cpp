#include "Popups/Help.h"

#include "LayoutMember.h"
#include "Popups/RichTextArea.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

struct HelpTopic {
    const char* file;
    const char* title; // null: the layout's own title stays
};

// By topic number; 19 has neither, and so has every topic past the end.
const HelpTopic kTopics[] = {
    {"help/home.txt", nullptr},
    {"help/gift.txt", "礼包帮助"},
    {"help/guild.txt", "公会帮助"},
    {"help/regimentwar.txt", "多人团战帮助"},
    {"help/shop.txt", "商城介绍"},
    {"help/arena.txt", "竞技帮助"},
    {"help/occupation.txt", "职业介绍"},
    {"help/mercenary.txt", "伙伴属性"},
    {"help/map.txt", "地图帮助"},
    {"help/skill.txt", "技能帮助"},
    {"help/equipment.txt", "装备帮助"},
    {"help/equipsmelt.txt", "熔炉重铸与打造"},
    {"help/equiprefine.txt", "洗练帮助"},
    {"help/equipenhance.txt", "强化帮助"},
    {"help/gemstone.txt", "宝石镶嵌帮助"},
    {"help/artifactgobbleup.txt", "吞噬帮助"},
    {"help/artifactinherit.txt", "传承帮助"},
    {"help/friend.txt", "好友帮助"},
    {"help/citywar.txt", "公会战帮助"},
    {"", nullptr},
    {"help/turntable.txt", "转盘活动"},
    {"help/equipsmelt.txt", nullptr},
};

} // namespace

CHelp* CHelp::create()
{
    auto* page = new CHelp();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CHelp::~CHelp()
{
    releaseLayoutMember(m_pccbPos);
    releaseLayoutMember(m_pccbSmallClose);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbTitle);
}

const char* CHelp::fileOfTopic(unsigned int topic)
{
    return topic < sizeof(kTopics) / sizeof(kTopics[0]) ? kTopics[topic].file : "";
}

const char* CHelp::titleOfTopic(unsigned int topic)
{
    return topic < sizeof(kTopics) / sizeof(kTopics[0]) ? kTopics[topic].title : nullptr;
}

void CHelp::importData(void* data)
{
    m_uTopic = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(data));
}

void CHelp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    _showHelp();
}

void CHelp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CHelp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CHelp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (m_pBackGround == nullptr || m_pBackGround->getParent() == nullptr) {
        return true;
    }
    const CCPoint at = m_pBackGround->getParent()->convertTouchToNodeSpace(pTouch);
    if (!m_pBackGround->boundingBox().containsPoint(at)) {
        // The dispatcher is still in this call when the page leaves.
        retain();
        _onClose();
        autorelease();
    }
    return true;
}

std::string CHelp::_getHelpFilePath()
{
    if (const char* title = titleOfTopic(m_uTopic)) {
        if (m_pccbTitle != nullptr) {
            m_pccbTitle->setString(title);
        }
    }
    return fileOfTopic(m_uTopic);
}

void CHelp::_showHelp()
{
    if (m_pTextArea != nullptr) {
        return;
    }
    const std::string path = _getHelpFilePath();
    if (path.empty()) {
        return;
    }
    std::string markup;
    if (!readMarkupFile(path, markup)) {
        return;
    }
    CCScrollView* area = createRichTextArea(markup, m_pccbPos, kControlPriority);
    if (area == nullptr) {
        return;
    }
    addChild(area);
    m_pTextArea = area;
}

void CHelp::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _onClose();
}

void CHelp::_onClose()
{
    removeFromParentAndCleanup(true);
}

SEL_MenuHandler CHelp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN CHelp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CHelp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget == this && std::strcmp(pSelectorName, "onClickClose") == 0) {
        return cccontrol_selector(CHelp::_onClickClose);
    }
    return nullptr;
}

bool CHelp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CHelp";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "pos", name, pNode, m_pccbPos) ||
           bindLayoutMember(page, "btnClose", name, pNode, m_pccbSmallClose) ||
           bindLayoutMember(page, "btnSmallClose", name, pNode, m_pccbClose) ||
           bindLayoutMember(page, "background", name, pNode, m_pBackGround) ||
           bindLayoutMember(page, "title", name, pNode, m_pccbTitle);
}

void CHelp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCControlButton* button : {m_pccbSmallClose, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
