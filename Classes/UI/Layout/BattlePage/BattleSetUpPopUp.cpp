/*
 * Lets the player edit the idle-fight settings as a set of small integers and save them to the
 * server. On each onEnter it copies the keys of the battle store's setting map into m_mapSetUp and
 * shows the tick of each one. Every button toggles one key and its tick. OK sends the edited set
 * only if its keys differ from the store's, and the store is rewritten only when the reply
 * arrives; the popup then removes itself. The layout loader binds members through
 * onAssignCCBMemberVariable, then calls onNodeLoaded, which sets the button priorities. The reply
 * handler is registered only between onEnter and onExit.
 */
#include "BattlePage/BattleSetUpPopUp.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "DataCenter.h"

#include "Battle.pb.h"
#include "Const.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Looks the settings map up again on every call, so no pointer into the data center is kept
// between calls.
std::map<int, int>* store()
{
    return CDataCenter::getInstance()->getBattleDataCenter()->getBattleSetUp();
}

} // namespace

CBattleSetUpPopUp* CBattleSetUpPopUp::create()
{
    return createLayoutNode<CBattleSetUpPopUp>();
}

// Releases each of the 15 nodes bound in onAssignCCBMemberVariable (nine buttons, six ticks), one
// call per binding there.
CBattleSetUpPopUp::~CBattleSetUpPopUp()
{
    releaseLayoutMember(m_pBtnSave);
    releaseLayoutMember(m_pBtnCancelSave);
    releaseLayoutMember(m_pBtnWhiteArea);
    releaseLayoutMember(m_pBtnGreenArea);
    releaseLayoutMember(m_pBtnBlueArea);
    releaseLayoutMember(m_pBtnPurpleArea);
    releaseLayoutMember(m_pBtnNonProArea);
    releaseLayoutMember(m_pBtnChatArea);
    releaseLayoutMember(m_pBtnClose);
    releaseLayoutMember(m_pWhiteTick);
    releaseLayoutMember(m_pGreenTick);
    releaseLayoutMember(m_pBlueTick);
    releaseLayoutMember(m_pPurpleTick);
    releaseLayoutMember(m_pNonProTick);
    releaseLayoutMember(m_pChatTick);
}

// The numbers 1 to 6 map to the six tick sprites in button order, e.g. 4 gives the purple tick.
// Any other number, such as 0 or 7, gives null, and callers then skip the tick.
CCSprite* CBattleSetUpPopUp::getTick(int setting) const
{
    switch (setting) {
    case 1:
        return m_pWhiteTick;
    case 2:
        return m_pGreenTick;
    case 3:
        return m_pBlueTick;
    case 4:
        return m_pPurpleTick;
    case 5:
        return m_pNonProTick;
    case 6:
        return m_pChatTick;
    default:
        return nullptr;
    }
}

// The copy must come first, because initSetupTick reads m_mapSetUp. Both run again on every
// onEnter.
void CBattleSetUpPopUp::onInit()
{
    acquireBattleCenterSetupInfo();
    initSetupTick();
}

// Only the store's keys are used, stored as both key and value, so a store of {3: x, 8: y} becomes
// {3: 3, 8: 8}. Keys without a button, such as 8, are copied too, so they go out unchanged in the
// OK request.
void CBattleSetUpPopUp::acquireBattleCenterSetupInfo()
{
    for (const auto& entry : *store()) {
        m_mapSetUp[entry.first] = entry.first;
    }
}

// Only shows ticks. A tick for a setting absent from the set keeps whatever visibility the layout
// gave it.
void CBattleSetUpPopUp::initSetupTick()
{
    for (const auto& entry : m_mapSetUp) {
        if (CCSprite* tick = getTick(entry.first)) {
            tick->setVisible(true);
        }
    }
}

// Flips membership: a present key is erased, an absent one is inserted as key = value. The tick's
// visibility is flipped rather than set from membership, so tick and set stay in step only while
// they matched before the click. Example: setting 2 absent with its tick hidden becomes {2: 2}
// with the tick shown.
void CBattleSetUpPopUp::_toggle(int setting)
{
    auto found = m_mapSetUp.find(setting);
    if (found != m_mapSetUp.end()) {
        m_mapSetUp.erase(found);
    } else {
        m_mapSetUp[setting] = setting;
    }
    if (CCSprite* tick = getTick(setting)) {
        tick->setVisible(!tick->isVisible());
    }
}

// Each of the six handlers toggles one setting named by a Const.pb value. A tick follows the click
// only when that value is the number getTick maps to that button's colour.
void CBattleSetUpPopUp::onAutoSellWhiteClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(AUTO_SELL_WHITE);
}

void CBattleSetUpPopUp::onAutoSellGreenClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(AUTO_SELL_GREEN);
}

void CBattleSetUpPopUp::onAutoSellBlueClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(AUTO_SELL_BLUE);
}

void CBattleSetUpPopUp::onAutoSellPurpleClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(AUTO_SELL_PURPLE);
}

void CBattleSetUpPopUp::onAutoSellNonProClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(AUTO_SELL_DIFF_PROF);
}

void CBattleSetUpPopUp::onCloseChatClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _toggle(CLOSE_CHAT);
}

// Compares keys only; values are never read. Equal sizes plus every saved key being present means
// the two key sets are the same. Example: saved {1, 3} and edited {1, 4} have equal size, but 3 is
// missing, so the result is true.
bool CBattleSetUpPopUp::checkSetupChanged() const
{
    const std::map<int, int>* saved = store();
    if (saved->size() != m_mapSetUp.size()) {
        return true;
    }
    for (const auto& entry : *saved) {
        if (m_mapSetUp.count(entry.first) == 0) {
            return true;
        }
    }
    return false;
}

// With no change, the popup just closes and nothing is sent. Otherwise it stays open until the
// kReply arrives.
void CBattleSetUpPopUp::onOkClick(CCObject* sender, unsigned int event)
{
    if (!checkSetupChanged()) {
        onCancelClick(sender, event);
        return;
    }
    OPFightInfoSetUp request;
    // The map's order is ascending by key, the order the server expects.
    for (const auto& entry : m_mapSetUp) {
        // Each value equals its key, so the request lists the setting numbers themselves.
        request.add_value(entry.second);
    }
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CBattleSetUpPopUp::onCancelClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Removes this popup: nothing of it is touched afterwards.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_BATTLE_SETUP);
}

// Only kReply is registered for this delegate in onEnter; any other id is ignored.
void CBattleSetUpPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kReply) {
        _processSetupCommand(body);
    }
}

// The body is not read: the store is set from the edited set the popup sent. Clearing first makes
// a setting toggled off disappear from the store. The commit must come before onCancelClick,
// because that call removes the popup.
void CBattleSetUpPopUp::_processSetupCommand(const std::string& /*body*/)
{
    BattleData* battle = CDataCenter::getInstance()->getBattleDataCenter();
    battle->clearBattleSetUp();
    for (const auto& entry : m_mapSetUp) {
        battle->setBattleSetUp(entry.first);
    }
    onCancelClick(nullptr, 0);
}

// setTouchEnabled(true) triggers registerWithTouchDispatcher, which installs the modal swallow.
// onInit rebuilds the edited set from the store on every entry.
void CBattleSetUpPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    CNetworkCenter::getInstance()->registerDataDelegate(kReply, this);
    onInit();
}

// Unregistering here means a reply arriving after the popup is removed no longer reaches it.
void CBattleSetUpPopUp::onExit()
{
    CCLayer::onExit();
    CNetworkCenter::getInstance()->unregisterDataDelegate(kReply, this);
}

// The layer swallows at kTouchPriority. Its buttons sit at a lower value, which cocos2d-x targeted
// dispatch serves first, so they still get their touches.
void CBattleSetUpPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBattleSetUpPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claiming every touch keeps touches from reaching anything beneath the popup.
    return true;
}

void CBattleSetUpPopUp::adjustChildrenTouchPriority()
{
    // Covers all nine bound buttons; a name the layout never bound is skipped.
    for (CCControlButton* button : {m_pBtnWhiteArea, m_pBtnGreenArea, m_pBtnBlueArea, m_pBtnPurpleArea,
                                    m_pBtnNonProArea, m_pBtnChatArea, m_pBtnSave, m_pBtnCancelSave, m_pBtnClose}) {
        if (button != nullptr) {
            button->setTouchPriority(m_nButtonTouchPriority);
        }
    }
}

SEL_MenuHandler CBattleSetUpPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleSetUpPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // "onClickClose" and "onCancelClick" both close without saving, so either name used in the
    // layout works.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onAutoSellWhiteClick", cccontrol_selector(CBattleSetUpPopUp::onAutoSellWhiteClick)},
        {"onAutoSellGreenClick", cccontrol_selector(CBattleSetUpPopUp::onAutoSellGreenClick)},
        {"onAutoSellBlueClick", cccontrol_selector(CBattleSetUpPopUp::onAutoSellBlueClick)},
        {"onAutoSellPurpleClick", cccontrol_selector(CBattleSetUpPopUp::onAutoSellPurpleClick)},
        {"onAutoSellNonProClick", cccontrol_selector(CBattleSetUpPopUp::onAutoSellNonProClick)},
        {"onCloseChatClick", cccontrol_selector(CBattleSetUpPopUp::onCloseChatClick)},
        {"onOkClick", cccontrol_selector(CBattleSetUpPopUp::onOkClick)},
        {"onCancelClick", cccontrol_selector(CBattleSetUpPopUp::onCancelClick)},
        {"onClickClose", cccontrol_selector(CBattleSetUpPopUp::onCancelClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CBattleSetUpPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleSetUpPopUp";
    const char* name = pMemberVariableName;
    // The || chain stops at the first binding that reports a match for the name.
    return bindLayoutMember(page, "btn_save", name, pNode, m_pBtnSave) ||
           bindLayoutMember(page, "btn_cancel_save", name, pNode, m_pBtnCancelSave) ||
           bindLayoutMember(page, "btn_white_area", name, pNode, m_pBtnWhiteArea) ||
           bindLayoutMember(page, "btn_green_area", name, pNode, m_pBtnGreenArea) ||
           bindLayoutMember(page, "btn_blue_area", name, pNode, m_pBtnBlueArea) ||
           bindLayoutMember(page, "btn_purple_area", name, pNode, m_pBtnPurpleArea) ||
           bindLayoutMember(page, "btn_non_pro_area", name, pNode, m_pBtnNonProArea) ||
           bindLayoutMember(page, "btn_close_chat_area", name, pNode, m_pBtnChatArea) ||
           bindLayoutMember(page, "btnSmallClose", name, pNode, m_pBtnClose) ||
           bindLayoutMember(page, "white_tick", name, pNode, m_pWhiteTick) ||
           bindLayoutMember(page, "green_tick", name, pNode, m_pGreenTick) ||
           bindLayoutMember(page, "blue_tick", name, pNode, m_pBlueTick) ||
           bindLayoutMember(page, "purple_tick", name, pNode, m_pPurpleTick) ||
           bindLayoutMember(page, "nonpro_tick", name, pNode, m_pNonProTick) ||
           bindLayoutMember(page, "chat_tick", name, pNode, m_pChatTick);
}

void CBattleSetUpPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs after all members are bound, so every button that exists in the layout is already
    // assigned.
    adjustChildrenTouchPriority();
}
