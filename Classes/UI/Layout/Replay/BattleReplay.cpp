/*
 * Plays back one recorded battle in a popup. importData copies the record and hands it to the
 * battle control and fighter manager, both keyed by this popup's address. Fighters then arrive one
 * by one through onReceviceNewJoinBattleObj, and the last one starts playback and fills the team
 * names. During playback, log lines arrive as HTML and become rows of a table view. The end of the
 * battle shows the result and the replay and close buttons. Leaving, by the exit box or by
 * NOTIFY_BATTLE_PAGE_READY, removes the popup, and onExit then releases the record and the
 * fighters kept under its address.
 */
#include "Replay/BattleReplay.h"

#include "Battle/BattleObject.h"
#include "Battle/BattleObjectManager.h"
#include "Battle/LogTableCell.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "Replay/LoadLayerCCB.h"
#include "SceneManager.h"

#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace engine;
using namespace engine::extension;

namespace {

// Battle types compared with m_battleInfo.battletype(): all three get a title, but only the first
// two get team names.
constexpr int kBattleTypeArena = 3;
constexpr int kBattleTypeTeam = 4;
constexpr int kBattleTypeGuildWar = 5;
const char* const kLogFont = "default";
const char* const kRoleMarkerLayout = "ui-zhiye";
// Scale of the player's marker relative to the layout it is loaded from.
constexpr float kRoleMarkerScale = 0.7f;

// The main scene is hidden while the popup is entered and shown again when it exits.
void setMainSceneVisible(bool visible)
{
    setVisibleIf(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE), visible);
}

// A null label is left alone. The tip is made visible here because onReplay hides both tips.
void setTip(CCLabelTTF* tip, const char* text, const ccColor3B& colour)
{
    if (tip == nullptr) {
        return;
    }
    tip->setString(text);
    tip->setColor(colour);
    tip->setVisible(true);
}

} // namespace

// ---- creation and layout ----

CBattleReplay* CBattleReplay::create()
{
    return createLayoutNode<CBattleReplay>();
}

CBattleReplay::~CBattleReplay()
{
    // A popup built but never entered still has its record and fighters under its address.
    if (m_bRecordHeld) {
        CBattleControl::getInstance()->removeBattleInfo(this);
        CBattleObjectManager::getInstance()->clear(this);
    }
    // Each log label was retained in _pushBattleLog and gets its matching release here.
    _releaseBattleLog();
    for (auto& entry : m_mapObjPosNode) {
        releaseLayoutMember(entry.second);
    }
    for (auto& entry : m_mapObjFlagIconNode) {
        releaseLayoutMember(entry.second);
    }
    releaseLayoutMember(m_pBtnSmallClose);
    releaseLayoutMember(m_pBtnSkip);
    releaseLayoutMember(m_pBtnReplay);
    releaseLayoutMember(m_pBtnClose);
    releaseLayoutMember(m_pBattleLogRoot);
    releaseLayoutMember(m_pLeftTeamName);
    releaseLayoutMember(m_pRightTeamName);
    releaseLayoutMember(m_pLeftResultTip);
    releaseLayoutMember(m_pRightResultTip);
    releaseLayoutMember(m_pTitle);
}

SEL_MenuHandler CBattleReplay::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

// Resolves names only for this popup as target; any other target gets null.
SEL_CCControlHandler CBattleReplay::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CBattleReplay::onClickClose)},
        {"onClose", cccontrol_selector(CBattleReplay::onClose)},
        {"onSkip", cccontrol_selector(CBattleReplay::onSkip)},
        {"onReplay", cccontrol_selector(CBattleReplay::onReplay)},
        {"onLookRole", cccontrol_selector(CBattleReplay::onLookRole)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

// For example, "lead_root2" matches at i = 1 and binds m_mapObjPosNode[2], and "enemy_bubble1"
// binds m_mapObjFlagIconNode[1]. Names are built for i up to kSlotCount / 2, and the map entry is
// created by operator[] before binding.
bool CBattleReplay::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleReplay";
    const char* n = pMemberVariableName;
    // Own side on the even positions, the enemy on the odd ones, in the layout's order 1 to 5.
    for (int i = 0; i < kSlotCount / 2; ++i) {
        const std::pair<const char*, int> sides[] = {{"lead", 2 * i}, {"enemy", 2 * i + 1}};
        for (const auto& [side, pos] : sides) {
            const std::pair<const char*, std::map<int, CCNode*>*> kinds[] = {{"root", &m_mapObjPosNode},
                                                                             {"bubble", &m_mapObjFlagIconNode}};
            for (const auto& [kind, nodes] : kinds) {
                char name[32];
                std::snprintf(name, sizeof name, "%s_%s%d", side, kind, i + 1);
                if (std::strcmp(name, n) == 0) {
                    return bindLayoutMember(page, name, n, pNode, (*nodes)[pos]);
                }
            }
        }
    }
    // Fixed names are tried in order and the first match wins. The result is false when no name
    // matches.
    return bindLayoutMember(page, "btnSmallClose", n, pNode, m_pBtnSmallClose) ||
           bindLayoutMember(page, "btn_skip", n, pNode, m_pBtnSkip) ||
           bindLayoutMember(page, "btn_close", n, pNode, m_pBtnClose) ||
           bindLayoutMember(page, "btn_replay", n, pNode, m_pBtnReplay) ||
           bindLayoutMember(page, "battlelog_root", n, pNode, m_pBattleLogRoot) ||
           bindLayoutMember(page, "left_team_name", n, pNode, m_pLeftTeamName) ||
           bindLayoutMember(page, "right_team_name", n, pNode, m_pRightTeamName) ||
           bindLayoutMember(page, "left_result_tip", n, pNode, m_pLeftResultTip) ||
           bindLayoutMember(page, "right_result_tip", n, pNode, m_pRightResultTip) ||
           bindLayoutMember(page, "title", n, pNode, m_pTitle);
}

// Uses find rather than operator[], so a position with no bound slot gives null and adds no entry.
CCNode* CBattleReplay::getSlot(int pos) const
{
    auto it = m_mapObjPosNode.find(pos);
    return it != m_mapObjPosNode.end() ? it->second : nullptr;
}

CCNode* CBattleReplay::getFlagIconAnchor(int pos) const
{
    auto it = m_mapObjFlagIconNode.find(pos);
    return it != m_mapObjFlagIconNode.end() ? it->second : nullptr;
}

// The members are bound by now, so the table can take its size from the log root. Touch priorities
// come after it because the table is one of the adjusted controls.
void CBattleReplay::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    _createBattleLogView();
    adjustChildrenTouchPriority();
}

void CBattleReplay::_createBattleLogView()
{
    if (m_pBattleLogRoot == nullptr) {
        return;
    }
    // The table fills the log root's size, and this popup serves as both its data source and its
    // delegate.
    m_pBattleLogView = CCTableView::create(this, m_pBattleLogRoot->getContentSize());
    if (m_pBattleLogView == nullptr) {
        return;
    }
    m_pBattleLogView->setDirection(kCCScrollViewDirectionVertical);
    m_pBattleLogView->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_pBattleLogView->setDelegate(this);
    m_pBattleLogRoot->addChild(m_pBattleLogView);
    m_pBattleLogView->reloadData();
}

// Gives the popup's own controls, and any CCControlButton placed in a slot, the one priority
// kChildrenTouchPriority, separate from the popup's own kTouchPriority.
void CBattleReplay::adjustChildrenTouchPriority()
{
    CCLayer* controls[] = {m_pBtnSmallClose, m_pBattleLogView, m_pBtnSkip, m_pBtnClose, m_pBtnReplay};
    for (CCLayer* control : controls) {
        if (control != nullptr) {
            control->setTouchPriority(kChildrenTouchPriority);
        }
    }
    for (const auto& entry : m_mapObjPosNode) {
        if (entry.second == nullptr) {
            continue;
        }
        CCObject* child = nullptr;
        CCARRAY_FOREACH(entry.second->getChildren(), child)
        {
            if (auto* button = dynamic_cast<CCControlButton*>(child)) {
                button->setTouchPriority(kChildrenTouchPriority);
            }
        }
    }
}

// ---- record and fighters ----

void CBattleReplay::importData(void* data)
{
    // Null data is ignored. The record is copied into the member, and m_bRecordHeld lets the
    // destructor undo the registration if the popup is never entered.
    if (data == nullptr) {
        return;
    }
    m_battleInfo = *static_cast<const BattleInfo*>(data);
    m_bRecordHeld = true;
    CBattleControl::getInstance()->pushBattleInfo(this, m_battleInfo);
    _applyBattleRole();
}

void CBattleReplay::_applyBattleRole()
{
    CBattleObjectManager::getInstance()->applyBattleObj(this);
}

// Playback starts only on the call where index equals count. Team names are set there too, because
// onInitTeamName looks the fighters up and needs all of them present.
void CBattleReplay::onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count)
{
    _loadBattleRole(fighter);
    if (index == count) {
        CBattleControl::getInstance()->startDoAction(this);
        onInitTeamName();
    }
}

// A fighter whose position has no slot node gets its marker but is not added to the scene.
void CBattleReplay::_loadBattleRole(CBattleObject* fighter)
{
    if (fighter == nullptr) {
        return;
    }
    const int pos = fighter->getPos();
    if (_isRole(fighter)) {
        showRoleIcon(fighter, pos);
    }
    if (CCNode* slot = getSlot(pos)) {
        slot->addChild(fighter);
    }
}

// A fighter is the player's own when its id equals the signed-in player's id.
bool CBattleReplay::_isRole(CBattleObject* fighter)
{
    return fighter->getID() == CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
}

// The marker is placed at the anchor's position but added to the fighter, so it moves with the
// fighter. If its layout cannot be read, the marker is logged and skipped.
void CBattleReplay::showRoleIcon(CBattleObject* fighter, int pos)
{
    CCNode* anchor = getFlagIconAnchor(pos);
    if (anchor == nullptr) {
        return;
    }
    CLoadLayerCCB<CCLayer> loader(kRoleMarkerLayout);
    CCNode* marker = loader.getNodeByCCB(nullptr, nullptr);
    if (marker == nullptr) {
        CCLog("CBattleReplay: layout %s cannot be read; no marker", kRoleMarkerLayout);
        return;
    }
    marker->setPosition(anchor->getPosition());
    marker->setScale(kRoleMarkerScale);
    fighter->addChild(marker);
}

// Positions 0 and 1 are the first own-side and first enemy slots under the even/odd binding. Other
// battle types keep the layout's names.
void CBattleReplay::onInitTeamName()
{
    const int type = m_battleInfo.battletype();
    if (type != kBattleTypeArena && type != kBattleTypeTeam) {
        return;
    }
    CBattleObjectManager* fighters = CBattleObjectManager::getInstance();
    if (CBattleObject* left = fighters->find(this, 0)) {
        setLeftName(left->getName());
    }
    if (CBattleObject* right = fighters->find(this, 1)) {
        setRightName(right->getName());
    }
}

// Player names: plain labels show them as they are.
void CBattleReplay::setLeftName(std::string name)
{
    if (m_pLeftTeamName != nullptr) {
        m_pLeftTeamName->setString(name.c_str());
    }
}

void CBattleReplay::setRightName(std::string name)
{
    if (m_pRightTeamName != nullptr) {
        m_pRightTeamName->setString(name.c_str());
    }
}

// Any battle type not listed keeps the title text from the layout.
void CBattleReplay::onInitTitle()
{
    if (m_pTitle == nullptr) {
        return;
    }
    switch (m_battleInfo.battletype()) {
    case kBattleTypeTeam:
        m_pTitle->setString("团战");
        break;
    case kBattleTypeArena:
        m_pTitle->setString("竞技");
        break;
    case kBattleTypeGuildWar:
        m_pTitle->setString("公会战");
        break;
    default:
        break;
    }
}

// Walks each slot's children from the last to the first, so removing one never shifts a child
// still to be visited. Only CBattleObject children go; other layout nodes stay in place.
void CBattleReplay::_removeAllBattleRole()
{
    for (const auto& entry : m_mapObjPosNode) {
        CCNode* slot = entry.second;
        CCArray* children = slot != nullptr ? slot->getChildren() : nullptr;
        for (unsigned int i = children != nullptr ? children->count() : 0; i > 0; --i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i - 1));
            if (dynamic_cast<CBattleObject*>(child) != nullptr) {
                child->removeFromParent();
            }
        }
    }
}

// ---- life cycle ----

void CBattleReplay::onEnter()
{
    // The popup takes touches, hides the main scene, listens for the page-ready notice and turns
    // off the battle control's result log for this record.
    CCLayer::onEnter();
    setTouchEnabled(true);
    setMainSceneVisible(false);
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_BATTLE_PAGE_READY, this);
    CBattleControl::getInstance()->setShowResultLogVisible(this, false);
    onInitTitle();
}

// Undoes onEnter and releases the record and fighters kept under this address. Clearing
// m_bRecordHeld keeps the destructor from removing them a second time.
void CBattleReplay::onExit()
{
    CCLayer::onExit();
    CMessageBox::detachDelegate(this);
    setMainSceneVisible(true);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_BATTLE_PAGE_READY, this);
    CBattleControl* control = CBattleControl::getInstance();
    control->stopDoAction(this);
    CBattleObjectManager::getInstance()->clear(this);
    control->removeBattleInfo(this);
    m_bRecordHeld = false;
}

void CBattleReplay::registerWithTouchDispatcher()
{
    // The popup registers as a swallowing delegate, and ccTouchBegan claims every touch, so
    // touches that reach it go no further.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBattleReplay::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

void CBattleReplay::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        // May drop the last reference: nothing of this popup is touched afterwards.
        removeFromParent();
    }
}

// ---- playback ----

void CBattleReplay::onBattleCompleted()
{
    _processBattleResult();
}

// A nonzero fightresult marks the left side as the winner in green and the right as the loser in
// red; zero reverses both. Skip is hidden, and replay and close are shown.
void CBattleReplay::_processBattleResult()
{
    setVisibleIf(m_pBtnReplay, true);
    setVisibleIf(m_pBtnClose, true);
    setVisibleIf(m_pBtnSkip, false);
    const ccColor3B green = ccc3(0, 255, 0);
    const ccColor3B red = ccc3(255, 0, 0);
    if (m_battleInfo.fightresult() != 0) {
        setTip(m_pLeftResultTip, "胜利", green);
        setTip(m_pRightResultTip, "失败", red);
    } else {
        setTip(m_pLeftResultTip, "失败", red);
        setTip(m_pRightResultTip, "胜利", green);
    }
}

void CBattleReplay::onSkip(CCObject* /*sender*/, unsigned int /*event*/)
{
    CBattleControl::getInstance()->skipDoAction(this);
}

// Reverses the visibility set by _processBattleResult, then rebuilds the fighters from the stored
// record and resets the round count and log. _applyBattleRole sends the fighters again, and the
// last one restarts playback through onReceviceNewJoinBattleObj.
void CBattleReplay::onReplay(CCObject* /*sender*/, unsigned int /*event*/)
{
    setVisibleIf(m_pBtnReplay, false);
    setVisibleIf(m_pBtnClose, false);
    setVisibleIf(m_pLeftResultTip, false);
    setVisibleIf(m_pRightResultTip, false);
    CBattleObjectManager::getInstance()->clear(this);
    _removeAllBattleRole();
    CBattleControl* control = CBattleControl::getInstance();
    control->addBattleObjectToManager(this, control->findBattleInfo(this));
    control->resetRoundCount(this);
    _clearBattleLog();
    _applyBattleRole();
}

void CBattleReplay::onLookRole(CCObject* sender, unsigned int /*event*/)
{
    // The sender's tag is the key passed to find, the same key onInitTeamName uses with positions
    // 0 and 1.
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr) {
        return;
    }
    CBattleObject* fighter = CBattleObjectManager::getInstance()->find(this, button->getTag());
    if (fighter == nullptr) {
        return;
    }
    // The profile popup copies the id while it is built.
    long long id = fighter->getID();
    CScenseManager::getInstance()->pushUIById(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &id, nullptr);
}

// ---- leaving ----

void CBattleReplay::onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showExitMessageBox();
}

void CBattleReplay::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showExitMessageBox();
}

void CBattleReplay::_showExitMessageBox()
{
    // The box's id is read from CDialog right after it is created, and 0 is kept when no box was
    // made.
    CMessageBox* box = CMessageBox::createMessageBox("友情提示", "是否退出战斗回放",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    m_lExitDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CBattleReplay::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK on this popup's own exit box closes it. A stored 0 matches no box.
    if (dialogId == m_lExitDialogId && m_lExitDialogId != 0 && button == CMessageBox::BUTTON_OK) {
        // May drop the last reference: nothing of this popup is touched afterwards.
        removeFromParent();
    }
}

// ---- battle log ----

void CBattleReplay::onPushBattleLog(std::string html)
{
    _pushBattleLog(std::move(html));
}

// Records are finite, so the log keeps every line: no cap.
void CBattleReplay::_pushBattleLog(std::string html)
{
    // Each row is laid out at the table's width. The row height is the label's height, raised to
    // m_nMinRowHeight: with a minimum of 30, a label 18 high gives a row of 30.
    const float width = m_pBattleLogView != nullptr ? m_pBattleLogView->getViewSize().width : 0.0f;
    CCHTMLLabel* label =
        CCHTMLLabel::createWithString(html.c_str(), CCSize(width, static_cast<float>(m_nBattleLogHeight)), kLogFont);
    if (label == nullptr) {
        return;
    }
    // The label is kept in m_battleLogs after this call returns, so it is retained until
    // _releaseBattleLog.
    label->retain();
    const int height = std::max(m_nMinRowHeight, static_cast<int>(label->getContentSize().height));
    // The cap passed is the container's max_size, so in practice no line is dropped.
    appendLogLine(m_battleLogs, m_nBattleLogTotal, m_battleLogs.max_size(), m_pBattleLogView,
                  _Battle_LogInfo{std::move(html), height, label});
}

void CBattleReplay::_releaseBattleLog()
{
    for (_Battle_LogInfo& line : m_battleLogs) {
        line.label->release();
    }
    m_battleLogs.clear();
    // The running total is reset together with the lines so a replay counts from zero.
    m_nBattleLogTotal = 0;
}

void CBattleReplay::_clearBattleLog()
{
    _releaseBattleLog();
    if (m_pBattleLogView != nullptr) {
        // Reloading makes the table drop the rows whose labels were just released.
        m_pBattleLogView->reloadData();
    }
}

unsigned int CBattleReplay::numberOfCellsInTableView(CCTableView* table)
{
    // Any table other than the log view reports no rows.
    return table != nullptr && table == m_pBattleLogView ? static_cast<unsigned int>(m_battleLogs.size()) : 0;
}

CCSize CBattleReplay::tableCellSizeForIndex(CCTableView* table, unsigned int idx)
{
    // An index outside the stored lines gets the minimum height at the table's width.
    const float width = m_pBattleLogView != nullptr ? m_pBattleLogView->getViewSize().width : 0.0f;
    if (table != nullptr && table == m_pBattleLogView && idx < m_battleLogs.size()) {
        return CCSize(width, static_cast<float>(m_battleLogs[idx].height));
    }
    return CCSize(width, static_cast<float>(m_nMinRowHeight));
}

CCTableViewCell* CBattleReplay::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // Any other table, or an index past the end, gets a cell built with no label.
    if (table != m_pBattleLogView || idx >= m_battleLogs.size()) {
        return logTableCell(table, nullptr, 0);
    }
    return logTableCell(table, m_battleLogs[idx].label, m_battleLogs[idx].height);
}

// Touching a row and scrolling do nothing; these hooks are present only for the table and scroll
// delegates.
void CBattleReplay::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CBattleReplay::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CBattleReplay::scrollViewDidZoom(CCScrollView* /*view*/) {}
