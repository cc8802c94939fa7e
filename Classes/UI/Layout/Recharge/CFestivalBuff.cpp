/*
 * Fills the festival bonus panel from the player's festival list. setContent copies that list,
 * skips event ids and ids missing from the festival table, and for each remaining festival sets
 * the title picture and the icons of its bonus group. Every festival writes into the same sprites,
 * so the last valid one decides the pictures. Either group may end up shown, since groups are only
 * ever turned on. Layout binding fills six members; touch is enabled on entry and removed on exit.
 */
#include "Recharge/CFestivalBuff.h"

#include "LayoutMember.h"

#include "Common/ResFesticalInfoConfig.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "FestivalInfoData.h"

#include "CCDirector.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {

// An empty name or one without a loaded frame keeps the picture the sprite has.
void showFrame(CCSprite* sprite, const std::string& frameName)
{
    // Covers a sprite the layout did not bind and a festival with no picture named.
    if (sprite == nullptr || frameName.empty()) {
        return;
    }
    // Re-initialises the existing sprite in place, so its position and parent stay.
    if (!sprite->initWithSpriteFrameName(frameName.c_str())) {
        CCLog("CFestivalBuff: no sprite frame \"%s\"", frameName.c_str());
    }
}

} // namespace

CFestivalBuff* CFestivalBuff::create()
{
    return createLayoutNode<CFestivalBuff>();
}

CFestivalBuff::~CFestivalBuff()
{
    releaseLayoutMember(m_pccbFestivalTitle);
    releaseLayoutMember(m_pccbFestivalContent1);
    releaseLayoutMember(m_pccbFestivalContent2);
    releaseLayoutMember(m_pccbContent1);
    releaseLayoutMember(m_pccbContent2);
    releaseLayoutMember(m_pccbContent3);
}

void CFestivalBuff::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CFestivalBuff::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CFestivalBuff::setContent()
{
    CResourceControl* tables = CResourceControl::getInstance();
    // Before the tables load there is nothing to look up, and the panel keeps its layout pictures.
    if (!tables->isLoaded()) {
        return;
    }
    CDataCenter* data = CDataCenter::getInstance();
    const CFestivalInfoData* icons = data->getFestivalData();
    // A copy: the list may change while the panel reads the tables.
    const std::vector<int> festivals = *data->getPlayerDataCenter()->getFestivalList();
    for (int id : festivals) {
        // For example, an id of 10000 or more is skipped here.
        if (id >= kFirstEventId) {
            continue;
        }
        const FESTIVALINFO* festival = tables->getResFestivalInfo()->getFestivalInforById(id);
        if (festival == nullptr) {
            continue;
        }
        // For example, with valid festivals 3 and 5 in that order, the title ends as festival 5's
        // picture.
        showFrame(m_pccbFestivalTitle, festival->buffPicture);
        const std::vector<REWARD_INFOR_D>& bonuses = festival->rewardInfo;
        // One bonus uses group 1 and its single icon. Two or more use group 2 with only the first
        // two icons. None leaves just the title.
        if (bonuses.size() == 1) {
            showFrame(m_pccbContent1, icons->_getFestivalInfoBuffIconPath(bonuses[0].id));
            setVisibleIf(m_pccbFestivalContent1, true);
        } else if (bonuses.size() >= 2) {
            showFrame(m_pccbContent2, icons->_getFestivalInfoBuffIconPath(bonuses[0].id));
            showFrame(m_pccbContent3, icons->_getFestivalInfoBuffIconPath(bonuses[1].id));
            setVisibleIf(m_pccbFestivalContent2, true);
        }
    }
}

// ---- layout ----

SEL_MenuHandler CFestivalBuff::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The panel has no menu items.
    return nullptr;
}

SEL_CCControlHandler CFestivalBuff::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The panel has no controls with handlers.
    return nullptr;
}

bool CFestivalBuff::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFestivalBuff";
    const char* n = pMemberVariableName;
    // The first matching name binds and stops the chain; other names are not this panel's.
    return bindLayoutMember(page, "festivalTitle", n, pNode, m_pccbFestivalTitle) ||
           bindLayoutMember(page, "festivalContent1", n, pNode, m_pccbFestivalContent1) ||
           bindLayoutMember(page, "festivalContent2", n, pNode, m_pccbFestivalContent2) ||
           bindLayoutMember(page, "content1", n, pNode, m_pccbContent1) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent2) ||
           bindLayoutMember(page, "content3", n, pNode, m_pccbContent3);
}

// Nothing needs adjusting after load.
void CFestivalBuff::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
