/*
 * Builds the world-map list and the page around it: a table view with one row per map reached, the
 * boss-fight count with its purchase, and the help button. onEnter subscribes to the buy and sweep
 * replies and to two notifications, then builds the list once from the player's last and current
 * map ids; onExit withdraws them. The table asks numberOfCellsInTableView, tableCellSizeForIndex
 * and tableCellAtIndex, and initMapCell refills a row for map kFirstMapId plus its index.
 * m_bGuidView, set by the guide step or the guide notification, gives the last row the guide
 * pointer. A buy goes through a message box whose id onClickMessageBox matches before the request
 * is sent.
 */
#include "Map/MapPage.h"

#include "BattlePage/BattleAccountPopUp.h"
#include "CCBFactory.h"
#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "Map/MapContent.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResBuyCost.h"
#include "Common/ResMap.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Battle.pb.h"

#include "label_nodes/CCLabelTTF.h"
#include "pb/ParseBody.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter subscribes and onExit withdraws with these same arrays, so both stay in step.
const int kReplies[] = {CMapPage::kBuyReply, CMapPage::kSweepReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_BOSS_COUNT_CHANGED, NOTIFY_FIGHT_GUIDE_10};

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

CMapPage* CMapPage::create()
{
    return createLayoutNode<CMapPage>();
}

CMapPage::~CMapPage()
{
    releaseLayoutMember(m_pListViewRoot);
    releaseLayoutMember(m_pFightBossCount);
}

// ---- life cycle ----

void CMapPage::onEnter()
{
    CCLayer::onEnter();
    // Subscriptions come before onInit, and the list is built only once, so entering again
    // resubscribes without rebuilding the rows.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    onInit();
}

void CMapPage::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    CMessageBox::detachDelegate(this);
}

void CMapPage::onInit()
{
    createMapTableView();
}

void CMapPage::rookirGuidView()
{
    // At guide step 8 a prompt opens with step-9 content; at step 10 only the flag is set, and the
    // last row shows the pointer when the list builds it. Other steps do nothing.
    const int step = CRookieGuide::getGuidStep(CRookieGuide::kFightGuide);
    if (step == 8) {
        auto* prompt = dynamic_cast<CGamePrompt*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
        if (prompt != nullptr) {
            prompt->setGuidContentView(CRookieGuide::kFightGuide, 9);
        }
    } else if (step == 10) {
        m_bGuidView = true;
    }
}

// ---- the list ----

CMapContent* CMapPage::_buildMapCell()
{
    auto* cell =
        dynamic_cast<CMapContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MAP_CONTENT, nullptr, nullptr));
    if (cell != nullptr) {
        // Each row built, the measuring one included, is counted for getBuiltCellCount.
        ++m_nBuiltCells;
    }
    return cell;
}

void CMapPage::createMapTableView()
{
    // The list is built at most once; a later call returns at once, even after leaving and
    // entering again.
    if (m_pMapList != nullptr) {
        return;
    }
    CPlayerData* me = player();
    m_nLastMapId = me->getLastMapId();
    m_nCurrentMapId = me->getMapId();
    // A negative id (bad data) lists nothing rather than a huge unsigned count.
    m_nOpenMapCount = std::max(0, m_nLastMapId % 1000);

    // One row is built only to measure: its content size is every row's size, and its help root's
    // frame sets the last row's size and offset. If it cannot be built both keep their defaults.
    if (CMapContent* measure = _buildMapCell()) {
        m_cellSize = measure->getContentSize();
        if (CCNode* help = measure->getHelpRoot()) {
            m_helpRootRect = CCRect(help->getPositionX(), help->getPositionY(), help->getContentSize().width,
                                    help->getContentSize().height);
        }
    }
    // Without the list root no list is made and m_pMapList stays null, so a later call tries
    // again.
    if (m_pListViewRoot == nullptr) {
        return;
    }
    CCTableView* list = CCTableView::create(this, m_pListViewRoot->getContentSize());
    if (list == nullptr) {
        return;
    }
    // Turning the fill order refills the rows already made; no further reload is needed.
    list->setVerticalFillOrder(kCCTableViewFillTopDown);
    list->setDirection(kCCScrollViewDirectionVertical);
    list->setDelegate(this);
    m_pMapList = list;
    // The offset is set before the list joins the root, so it first appears showing the newest
    // maps.
    _showNewestMaps();
    m_pListViewRoot->addChild(list);
}

void CMapPage::_showNewestMaps()
{
    // Below 0 the list is taller than its view: (0, 0) shows its bottom end, the newest maps.
    if (m_pMapList != nullptr && m_pMapList->getContentOffset().y < 0) {
        m_pMapList->setContentOffset(CCPoint(0, 0), false);
    }
}

unsigned int CMapPage::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_nOpenMapCount);
}

CCSize CMapPage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    // Only the last row, the newest map, takes the help root's size: with 7 rows index 6 does, and
    // indices 0 to 5 take m_cellSize.
    if (static_cast<int>(idx) + 1 == m_nOpenMapCount) {
        return m_helpRootRect.size;
    }
    return m_cellSize;
}

CCTableViewCell* CMapPage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A row scrolled off comes back from dequeueCell and is refilled; a new one is autoreleased
    // and kept by the table.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // The guide pointer goes only to the last row, and only while m_bGuidView is set.
    initMapCell(cell, idx, m_bGuidView && static_cast<int>(idx) + 1 == m_nOpenMapCount);
    return cell;
}

void CMapPage::initMapCell(CCTableViewCell* cell, unsigned int index, bool guide)
{
    // A reused table cell already holds its map row under kCellContentTag; a new cell gets one
    // built here, and if building fails the cell is returned empty.
    auto* content = dynamic_cast<CMapContent*>(cell->getChildByTag(kCellContentTag));
    if (content == nullptr) {
        content = _buildMapCell();
        if (content == nullptr) {
            return;
        }
        content->setTag(kCellContentTag);
        cell->addChild(content);
    }

    // Example: index 4 gives map 1005 and the picture map_005.jpg.
    const int mapId = kFirstMapId + static_cast<int>(index);
    const ST_MapInfo* map = CResourceControl::getInstance()->getResMap()->getMapInfo(mapId);
    if (map != nullptr) {
        content->setMapId(static_cast<unsigned int>(mapId));
        content->setName(map->mapName.c_str());
        content->setMonsterLv(map->monsterLevel.c_str());
        content->setBackGround(FormatString("map_%03d.jpg", mapId % 1000).c_str());
        content->setGuidView(guide);
        // Marks, colour and position are reset before the checks below, since this row may last
        // have shown another map.
        content->hideHanupText();
        content->hideNewMapText();
        content->hideBottomHelpTip();
        content->setMapBgColor(ccc3(255, 255, 255));
        content->setPosition(CCPoint(0, 0));
        CPlayerData* me = player();
        // Sweep replaces challenge when the VIP row allows sweeping and the map is below the last
        // one reached; without a VIP row both buttons keep their earlier visibility.
        if (const VIPINFOR* vip = CResourceControl::getInstance()->getResVIP()->getVipInfor(me->getVipLevel())) {
            const bool sweep = vip->sweepBOSS != 0 && mapId < m_nLastMapId;
            content->setSweepBossVisible(sweep);
            content->setChallengeVisible(!sweep);
        }
    }
    if (mapId == m_nCurrentMapId) {
        content->showHangupText();
    }
    if (mapId == m_nLastMapId) {
        // The new-map mark shows only while the player hangs up on an earlier map than the newest
        // one reached.
        if (m_nCurrentMapId < m_nLastMapId) {
            content->showNewMapText();
        }
        // The help root's corner at the row's origin: the row is the help root's frame.
        content->setPosition(CCPoint(-m_helpRootRect.origin.x, -m_helpRootRect.origin.y));
        content->showBottomHelpTip();
    }
}

CMapContent* CMapPage::mapCellAt(unsigned int index) const
{
    if (m_pMapList == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pMapList->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CMapContent*>(cell->getChildByTag(kCellContentTag)) : nullptr;
}

void CMapPage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CMapPage::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CMapPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- boss fights ----

void CMapPage::setBossFightCount(int count)
{
    if (m_pFightBossCount != nullptr) {
        m_pFightBossCount->setString(FormatString("%d", count).c_str());
    }
}

std::string CMapPage::buyBossCountText(int bought, int price, int vipLevel, int left, bool supremeCard)
{
    // bought is the count already bought, so the text names purchase bought + 1: with 2 bought it
    // names the third.
    if (supremeCard) {
        return FormatString("今天第%d次购买挑战次数,您拥有至尊卡不消耗钻石,确定继续? (您是VIP%d,今天还可以购买%d次)",
                            bought + 1, vipLevel, left);
    }
    return FormatString("今天第%d次购买挑战次数将花费%d钻石,确定继续? (您是VIP%d,今天还可以购买%d次)", bought + 1,
                        price, vipLevel, left);
}

void CMapPage::_onBuyBossCountClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    CPlayerData* me = player();
    CResourceControl* tables = CResourceControl::getInstance();
    const int vip = me->getVipLevel();
    int bought = 0;
    // m_nBuyLeft is refreshed only when the VIP level has a row, and never drops below 0:
    // bossCount 5 with 7 bought gives 0. Without a row bought stays 0 and the price is that of the
    // first purchase.
    if (const VIPINFOR* row = tables->getResVIP()->getVipInfor(vip)) {
        bought = me->getBossCountForBuy();
        m_nBuyLeft = std::max(0, row->bossCount - bought);
    }
    const int price = tables->getResBuyCost()->getBuyBossCostCount(bought + 1);
    const bool card = me->getPayRemainExtremeCardTime() > 0;
    CMessageBox* box =
        CMessageBox::createMessageBox("购买挑战次数", buyBossCountText(bought, price, vip, m_nBuyLeft, card),
                                      CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The id is kept so onClickMessageBox can match the answer; it is 0 when no box was made.
    m_lBuyDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CMapPage::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK on this page's latest buy dialog sends, and only while the count taken when that
    // dialog opened leaves a purchase.
    if (dialogId != m_lBuyDialogId || button != CMessageBox::BUTTON_OK || m_nBuyLeft < 1) {
        return;
    }
    OPBuyBossFightCount request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false);
}

void CMapPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CMapPage::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kBuyReply) {
        OPBuyBossFightCountRet reply;
        // A body that does not parse is logged and changes nothing.
        if (!parseBody(reply, body).ok()) {
            CCLog("CMapPage: bad reply %d", commandId);
            return;
        }
        CPlayerData* me = player();
        // The bought count comes from the reply, while the fight count is raised by one here: 0
        // fights become 1, shown at once.
        me->setBossCountForBuy(reply.count());
        const int fights = me->getBossCountForFight() + 1;
        me->setBossCountForFight(fights);
        setBossFightCount(fights);
    } else if (commandId == kSweepReply) {
        OPSweepBossRet reply;
        if (!parseBody(reply, body).ok()) {
            CCLog("CMapPage: bad reply %d", commandId);
            return;
        }
        // The sweep report opens with the reply's contents; the row that sent the sweep is not
        // touched.
        auto* report = dynamic_cast<CBattleAccountPopUp*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_BATTLE_ACCOUNT_POP_UP, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_BATTLE_REPORT, nullptr, nullptr));
        if (report != nullptr) {
            report->showSweepFightAccount(reply);
        }
    }
}

void CMapPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_BOSS_COUNT_CHANGED) {
        setBossFightCount(player()->getBossCountForFight());
    } else if (type == NOTIFY_FIGHT_GUIDE_10) {
        // The flag is set before the reload so tableCellAtIndex gives the last row its pointer;
        // the list then scrolls back to the newest maps.
        m_bGuidView = true;
        if (m_pMapList != nullptr) {
            m_pMapList->reloadData();
        }
        _showNewestMaps();
    }
}

// ---- layout ----

SEL_MenuHandler CMapPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMapPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onBuyBossCountClick", cccontrol_selector(CMapPage::_onBuyBossCountClick)},
        {"onClickHelp", cccontrol_selector(CMapPage::_onClickHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMapPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMapPage";
    return bindLayoutMember(page, "list_node", pMemberVariableName, pNode, m_pListViewRoot) ||
           bindLayoutMember(page, "fightBossCount", pMemberVariableName, pNode, m_pFightBossCount);
}

void CMapPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The count label is filled once the layout has bound it, from the player's current fight
    // count.
    setBossFightCount(player()->getBossCountForFight());
}
