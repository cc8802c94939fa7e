/*
 * Runs the arena page: it shows the player's own level, fight, rank and award text, lists
 * opponents and rankings in two table views, and keeps a challenge cool-down on screen. onEnter
 * subscribes to four reply ids and two app events, asks the server for arena info and builds both
 * tables. Replies come in through doWithNetworkData, which refills the row lists, labels and
 * cool-down and then reloads the tables. Buy boxes opened by the page or its rows are tracked by
 * dialog id. A purchase reply is honoured only when m_awaitedPurchases has a send outstanding.
 */
#include "Arena/CArenaPage.h"

#include "Arena/ArenaRowView.h"
#include "Arena/CArenaContent.h"
#include "Arena/CArenaRankingContent.h"
#include "CCBFactory.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <climits>

using namespace engine;
using namespace engine::extension;

namespace {

// The same array is passed to register in onEnter and to withdraw in onExit, so the subscriptions
// always pair.
const int kReplies[] = {CArenaPage::kBuyReply, CArenaPage::kInfoReply, CArenaPage::kRefreshReply,
                        CArenaPage::kRankReply};
// These are heard by notifyEvent, which only acts on the foreground one.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_BACKGROUND, NOTIFY_ENTER_FOREGROUND};

// An award entry's kind is its first number divided by 10000, so 10001 gives kind 1 and 30001
// gives kind 3.
constexpr int kCurrencyKind = 1;
constexpr int kItemKind = 3;

// One number of an award token: leading blanks, an optional sign and the decimal digits that
// follow; anything else ends it, and a token without digits there reads 0. Saturates instead of
// overflowing.
int awardNumber(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Once the value passes INT_MAX, later digits are skipped, so the long long stays under
        // about ten times INT_MAX and cannot overflow. "99999999999" reads as INT_MAX.
        if (value <= INT_MAX) {
            value = value * 10 + (*p - '0');
        }
    }
    // The sign is applied before clamping, so "-99999999999" reads INT_MIN, and "-12x" reads -12.
    value = negative ? -value : value;
    return static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
}

// An unknown id gives an empty name, and appendAwardRuns still writes both runs for it, the name
// run being just a blank.
std::string currencyName(int id)
{
    switch (id) {
    case 1001:
        return "钻石";
    case 1002:
        return "金币";
    case 1011:
        return "荣誉值";
    default:
        return std::string();
    }
}

// The name is put into the markup as it is, followed by the count as "x<count>". For example,
// count 50 gives "x50 ".
void appendAwardRuns(std::string& markup, const std::string& name, int count)
{
    markup += FormatString("<font face=\"Font_20\" color=\"#00FCFF\">%s </font>", name.c_str());
    markup += FormatString("<font face=\"Font_20\" color=\"#FEFB00\">x%d </font>", count);
}

// All player figures shown on the page come from the data center's player data.
CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

// The constructor is private, so the page is only made through the befriended createLayoutNode.
CArenaPage* CArenaPage::create()
{
    return createLayoutNode<CArenaPage>();
}

// Only the members bound from the layout are released here. The two tables and the HTML label are
// children of other nodes and are not released by the page.
CArenaPage::~CArenaPage()
{
    releaseLayoutMember(m_pListViewRoot);
    releaseLayoutMember(m_pRankListViewRoot);
    releaseLayoutMember(m_pTabArenaBtn);
    releaseLayoutMember(m_pTabRankBtn);
    releaseLayoutMember(m_pRemainPkTimes);
    releaseLayoutMember(m_pccbPKRemainTime);
    releaseLayoutMember(m_pLvName);
    releaseLayoutMember(m_pPower);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pTabhostArenaView);
    releaseLayoutMember(m_pTabhostRankView);
    releaseLayoutMember(m_pRankFirTip);
    releaseLayoutMember(m_pAwardContentTTF);
    releaseLayoutMember(m_pRolePortrait);
}

// ---- life cycle ----

void CArenaPage::onEnter()
{
    // The base class enters first. The info request goes out before onInit builds the tables, and
    // _reloadArenaTable skips a table that is still null.
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    sendArenaInfoRequest();
    onInit();
}

void CArenaPage::onExit()
{
    CCLayer::onExit();
    setTouchEnabled(false);
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    // After exit the page no longer hears message boxes, so a late OK cannot start a purchase.
    CMessageBox::detachDelegate(this);
}

bool CArenaPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Returning false lets every touch pass through; the swallow flag given at registration only
    // applies to touches the page claims.
    return false;
}

bool CArenaPage::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CArenaPage::registerWithTouchDispatcher()
{
    // The page registers at kTouchPriority, which is -1.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void CArenaPage::onInit()
{
    // A tab's button is disabled while its tab is the current one.
    if (m_pTabArenaBtn != nullptr) {
        m_pTabArenaBtn->setEnabled(m_nCurrentTab != kArenaTab);
    }
    initMySelfInfo();
    createArenaTableView();
    createArenaRankTableView();
}

void CArenaPage::initMySelfInfo()
{
    CPlayerData* me = player();
    // The name is the player's own: a format argument only.
    setLabelText(m_pLvName, FormatString("Lv.%d %s", me->getLevel(), me->getName().c_str()));
    setLabelText(m_pPower, FormatString("%d", me->getFight()));
    if (m_pRolePortrait != nullptr) {
        // Sex is written as is and race as two zero-padded digits: sex 1 and race 3 give
        // "head_103.png".
        m_strPortrait = FormatString("head_%d%02d.png", me->getSex(), me->getRace());
        reloadSpriteFile(m_pRolePortrait, m_strPortrait);
    }
}

// ---- requests ----

void CArenaPage::sendArenaInfoRequest()
{
    OPArenaInfo request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
}

void CArenaPage::sendRankInfoRequest()
{
    OPArenaRank request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kRankRequest, &request, true, true);
}

void CArenaPage::sendBuyFightTimesRequest()
{
    ArenaBuyTimes request;
    request.set_version(0);
    // Each sent purchase is recorded so that _processBuyTimesCommand can match one reply to it. A
    // buy reply with nothing recorded is dropped.
    m_awaitedPurchases.sent(CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false));
}

void CArenaPage::onRefreshClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    ArenaRefresh request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kRefreshRequest, &request, true, false);
}

void CArenaPage::onBuyTimesClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The page's own button uses the page's texts, while askToBuyFightTimes uses the row's texts.
    // Both go through _showBuyBox, so either box's answer is tracked.
    _showBuyBox(kBuyTitle, kBuyText);
}

void CArenaPage::askToBuyFightTimes()
{
    _showBuyBox(CArenaContent::kBuyTitle, CArenaContent::kBuyText);
}

void CArenaPage::_showBuyBox(const char* title, const char* text)
{
    CMessageBox* box =
        CMessageBox::createMessageBox(title, text, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // Id 0 stands for "no box". A newer box overwrites the id, so only the last box opened can
    // buy.
    m_lBuyDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CArenaPage::onClickMessageBox(unsigned long dialogId, int button)
{
    // Other dialogs and repeat clicks are turned away. The id is cleared before buying, so a
    // second OK on the same box buys nothing.
    if (dialogId == 0 || dialogId != m_lBuyDialogId) {
        return;
    }
    m_lBuyDialogId = 0;
    if (button == CMessageBox::BUTTON_OK) {
        sendBuyFightTimesRequest();
    }
}

void CArenaPage::onHonor(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_HONOR_EXCHANGE_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                          nullptr, nullptr);
}

void CArenaPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CArenaPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The page goes with its parent's reference: kept alive to the end of the handler.
    retain();
    // The close notice goes out while the page is still in its parent. removeFromParentAndCleanup
    // may drop the last reference, so the earlier retain keeps the page alive and autorelease lets
    // it go later.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    removeFromParentAndCleanup(true);
    autorelease();
}

// ---- tabs ----

void CArenaPage::__updateTabHostBtnState(CCControlButton* selected)
{
    // Only the arena button selects the arena views; any other value, null included, shows the
    // ranking views.
    const bool arena = selected == m_pTabArenaBtn;
    if (m_pTabArenaBtn != nullptr) {
        m_pTabArenaBtn->setEnabled(selected != m_pTabArenaBtn);
    }
    if (m_pTabRankBtn != nullptr) {
        m_pTabRankBtn->setEnabled(selected != m_pTabRankBtn);
    }
    setVisibleIf(m_pTabhostArenaView, arena);
    setVisibleIf(m_pArenaTable, arena);
    setVisibleIf(m_pTabhostRankView, !arena);
    setVisibleIf(m_pRankTable, !arena);
}

void CArenaPage::onArenaClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    m_nCurrentTab = kArenaTab;
    __updateTabHostBtnState(m_pTabArenaBtn);
    _showFirstTip();
}

void CArenaPage::onRankClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    m_nCurrentTab = kRankTab;
    __updateTabHostBtnState(m_pTabRankBtn);
    // The ranking is asked for anew each time its tab is opened, and the first-place tip belongs
    // to the arena tab only.
    sendRankInfoRequest();
    setVisibleIf(m_pRankFirTip, false);
}

void CArenaPage::_showFirstTip()
{
    // m_nMyRank comes from the last info reply and is 0 before any reply has arrived.
    setVisibleIf(m_pRankFirTip, m_nMyRank == 1);
}

// ---- tables ----

CCTableView* CArenaPage::_createTable(CCNode* root, CCB_ID rowPage)
{
    // A row is built only to measure it and is counted in m_nBuiltRows. The last call's size wins,
    // which is why the ranking table is made second.
    CCNode* measure = CCCBFactory::getInstance()->createCCB(rowPage, nullptr, nullptr);
    if (measure != nullptr) {
        ++m_nBuiltRows;
        m_cellSize = measure->getContentSize();
    }
    if (root == nullptr) {
        return nullptr;
    }
    // The table takes its root's content size and fills top down, with this page as both data
    // source and delegate.
    CCTableView* table = CCTableView::create(this, root->getContentSize());
    if (table == nullptr) {
        return nullptr;
    }
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setDelegate(this);
    root->addChild(table);
    return table;
}

void CArenaPage::createArenaTableView()
{
    // The guard stops a repeated onEnter from adding a second table, or measuring again.
    if (m_pArenaTable == nullptr) {
        m_pArenaTable = _createTable(m_pListViewRoot, CCB_ID_ARENA_CONTENT);
    }
}

void CArenaPage::createArenaRankTableView()
{
    // Made second: the ranking row's size is the one both tables use.
    if (m_pRankTable == nullptr) {
        m_pRankTable = _createTable(m_pRankListViewRoot, CCB_ID_ARENA_RANKING_CONTENT);
    }
}

unsigned int CArenaPage::numberOfCellsInTableView(CCTableView* table)
{
    // The counts are the stored ones, set by the reply handlers, not the vectors' sizes.
    if (table != nullptr && table == m_pArenaTable) {
        return static_cast<unsigned int>(m_nArenaCount);
    }
    if (table != nullptr && table == m_pRankTable) {
        return static_cast<unsigned int>(m_nRankCount);
    }
    return 0;
}

CCSize CArenaPage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return m_cellSize;
}

CCTableViewCell* CArenaPage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A new row node is built for each cell asked, and the count of rows built goes up each time.
    CCTableViewCell* cell = emptiedTableCell(table);
    if (table == m_pArenaTable) {
        initArenaCell(cell, idx);
    } else if (table == m_pRankTable) {
        initArenaRankCell(cell, idx);
    }
    return cell;
}

void CArenaPage::initArenaCell(CCTableViewCell* cell, unsigned int index)
{
    // A count larger than the list leaves the surplus cells blank.
    if (index >= m_arenaList.size()) {
        return;
    }
    auto* row =
        dynamic_cast<CArenaContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ARENA_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return;
    }
    ++m_nBuiltRows;
    const AreanFightInfo& info = m_arenaList[index];
    row->setDelegate(this);
    row->setInfo(info);
    // Each opponent's own award string is parsed again every time its row is built.
    row->setAwardInfo(parseAwardInfo(info.iteminfo()));
    row->setFightTime(m_nFightTimes);
    // The challenge button is live only once the cool-down is over. Rows built during it keep a
    // dead button until the reload in _dealWithPKRemainTime.
    row->enablePK(getCoolDownLeft() <= 0);
    cell->addChild(row);
}

void CArenaPage::initArenaRankCell(CCTableViewCell* cell, unsigned int index)
{
    if (index >= m_rankList.size()) {
        return;
    }
    auto* row = dynamic_cast<CArenaRankingContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ARENA_RANKING_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return;
    }
    ++m_nBuiltRows;
    row->setInfo(m_rankList[index]);
    cell->addChild(row);
}

CCNode* CArenaPage::rowAt(CCTableView* table, unsigned int index) const
{
    // CCTableView::cellAtIndex only finds cells currently in use. The row is the cell's first
    // child, as the init methods add exactly one.
    CCTableViewCell* cell = table != nullptr ? table->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0));
}

void CArenaPage::_reloadArenaTable()
{
    if (m_pArenaTable != nullptr) {
        m_pArenaTable->reloadData();
    }
}

void CArenaPage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CArenaPage::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CArenaPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- award texts ----

std::string CArenaPage::parseAwardInfo(const std::string& award)
{
    std::string markup;
    bool kept = false;
    const size_t n = award.size();
    // One pass over the entries; an entry's numbers beyond the third are only counted.
    size_t start = 0;
    // The "<=" gives an empty string, or a final part after the last '|', one pass. A trailing '|'
    // adds an empty entry, and start then passes n and the loop ends.
    while (start <= n) {
        size_t entryEnd = award.find('|', start);
        if (entryEnd == std::string::npos) {
            entryEnd = n;
        }
        int numbers[3] = {0, 0, 0};
        int count = 0;
        size_t token = start;
        // Tokens are split on '_'. token moves past each separator, and a token that reaches
        // entryEnd ends the entry.
        while (token <= entryEnd) {
            size_t tokenEnd = token;
            while (tokenEnd < entryEnd && award[tokenEnd] != '_') {
                ++tokenEnd;
            }
            // Empty tokens are not counted, so "10001__1002_5" still has three numbers.
            if (tokenEnd > token) {
                if (count < 3) {
                    numbers[count] = awardNumber(award.data() + token, award.data() + tokenEnd);
                }
                ++count;
            }
            token = tokenEnd + 1;
        }
        // "<p>" opens on the first entry with any token, even one that is later skipped, so "5_6"
        // alone yields "<p></p>".
        if (count > 0 && !kept) {
            kept = true;
            markup += "<p>";
        }
        // Only entries with exactly three numbers are shown. "10001_1002_50" shows the name for
        // 1002 and "x50", while two or four numbers show nothing.
        if (count == 3) {
            const int kind = numbers[0] / 10000;
            if (kind == kCurrencyKind) {
                appendAwardRuns(markup, currencyName(numbers[1]), numbers[2]);
            } else if (kind == kItemKind) {
                // Item names are the downloaded tables' own markup.
                if (const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(numbers[1])) {
                    appendAwardRuns(markup, item->name, numbers[2]);
                }
            }
        }
        start = entryEnd + 1;
    }
    if (kept) {
        markup += "</p>";
    }
    return markup;
}

void CArenaPage::_createAwardContentHtmlLabel()
{
    if (m_pAwardContent == nullptr) {
        // The HTML label is made once, next to the layout's TTF label.
        m_pAwardContent = createAwardLabelBeside(m_pAwardContentTTF);
    }
}

// ---- replies ----

void CArenaPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Reply ids the page did not subscribe to are ignored.
    switch (commandId) {
    case kInfoReply:
        _processArenaInfoCommand(body);
        break;
    case kRankReply:
        _processRankInfoCommand(body);
        break;
    case kRefreshReply:
        _processRefreshPlayerCommand(body);
        break;
    case kBuyReply:
        _processBuyTimesCommand(body);
        break;
    default:
        break;
    }
}

void CArenaPage::_processArenaInfoCommand(const std::string& body)
{
    // A body that does not read whole is used as far as it was read.
    OPArenaInfoRet reply;
    parseBody(reply, body);
    m_nFightTimes = reply.fightcount();
    setLabelText(m_pRemainPkTimes, FormatString("%d", m_nFightTimes));

    // Milliseconds are truncated to seconds: 1999 ms gives 1 second, and anything under 1000 ms
    // stops the countdown at once.
    const int64_t seconds = reply.remaintime() / 1000;
    m_coolDown.setSeconds(seconds);
    if (seconds <= 0) {
        _stopCountdown();
    } else {
        _fillPKRemainTime();
        // Started over with the new end, so that its first tick comes a second from now.
        unschedule(schedule_selector(CArenaPage::_dealWithPKRemainTime));
        schedule(schedule_selector(CArenaPage::_dealWithPKRemainTime), kTickSeconds);
        setVisibleIf(m_pccbPKRemainTime, true);
    }
    setLabelText(m_pRank, FormatString("%d", reply.myrank()));

    const std::string markup = parseAwardInfo(reply.rewardinfo());
    // An empty markup leaves the label's previous text, and a missing label is skipped.
    if (!markup.empty() && m_pAwardContent != nullptr) {
        m_pAwardContent->setString(markup.c_str());
    }

    // The opponent list is replaced as a whole and its count is kept in step before the reload.
    m_arenaList.assign(reply.areanfightinfo().begin(), reply.areanfightinfo().end());
    m_nArenaCount = static_cast<int>(m_arenaList.size());
    _reloadArenaTable();

    m_nMyRank = reply.myrank();
    // The tip is refreshed only while the arena tab is showing, since the ranking tab keeps it
    // hidden.
    if (m_nCurrentTab == kArenaTab) {
        _showFirstTip();
    }
}

void CArenaPage::_processRefreshPlayerCommand(const std::string& body)
{
    ArenaRefreshRet reply;
    parseBody(reply, body);
    // A refresh with no opponents keeps the rows already shown.
    if (reply.areanfightinfo_size() == 0) {
        return;
    }
    m_arenaList.assign(reply.areanfightinfo().begin(), reply.areanfightinfo().end());
    m_nArenaCount = static_cast<int>(m_arenaList.size());
    _reloadArenaTable();
}

void CArenaPage::_processRankInfoCommand(const std::string& body)
{
    ArenaRankRet reply;
    parseBody(reply, body);
    m_nRankCount = reply.areanfightinfo_size();
    if (m_nRankCount == 0) {
        return;
    }
    // The list is replaced and the table reloaded only when rows arrived.
    m_rankList.assign(reply.areanfightinfo().begin(), reply.areanfightinfo().end());
    if (m_pRankTable != nullptr) {
        m_pRankTable->reloadData();
    }
}

void CArenaPage::_processBuyTimesCommand(const std::string& body)
{
    // Taken once, for a purchase of this page, and only from a whole body.
    if (!m_awaitedPurchases.take()) {
        return;
    }
    ArenaBuyTimesRet reply;
    // Only a Damaged status is rejected; any other parse status goes on to use the count.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CArenaPage: a damaged purchase reply; ignored");
        return;
    }
    m_nFightTimes = reply.count();
    setLabelText(m_pRemainPkTimes, FormatString("%d", m_nFightTimes));
    // The rows are reloaded so they show the new number of challenges.
    _reloadArenaTable();
}

// ---- the cool-down ----

int64_t CArenaPage::getCoolDownLeft()
{
    // Whole seconds left on the countdown, read each time rather than counted down by ticks.
    return m_coolDown.remainingSeconds();
}

bool CArenaPage::isCountingDown() const
{
    // The countdown counts as running exactly while the tick selector is scheduled for this page.
    return CCDirector::sharedDirector()->getScheduler()->isScheduled(
        schedule_selector(CArenaPage::_dealWithPKRemainTime), const_cast<CArenaPage*>(this));
}

std::string CArenaPage::remainTimeText(int64_t seconds)
{
    // Minutes are not wrapped into hours: 3725 seconds gives "62" and "05".
    const std::string minutes = FormatString("%02lld", static_cast<long long>(seconds / 60));
    const std::string rest = FormatString("%02d", static_cast<int>(seconds % 60));
    return FormatString("距离下次挑战剩余时间: %s:%s", minutes.c_str(), rest.c_str());
}

void CArenaPage::_fillPKRemainTime()
{
    setLabelText(m_pccbPKRemainTime, remainTimeText(getCoolDownLeft()));
}

void CArenaPage::_stopCountdown()
{
    // Stopping unschedules the tick, hides the text and zeroes the countdown, so getCoolDownLeft
    // returns 0 afterwards.
    unschedule(schedule_selector(CArenaPage::_dealWithPKRemainTime));
    setVisibleIf(m_pccbPKRemainTime, false);
    m_coolDown.setSeconds(0);
}

void CArenaPage::_dealWithPKRemainTime(float /*dt*/)
{
    // What is left is read from the time of day: time in the background is already counted.
    if (getCoolDownLeft() > 0) {
        _fillPKRemainTime();
        return;
    }
    _stopCountdown();
    // Rows built during the cool-down hold a dead challenge button: built anew, live.
    _reloadArenaTable();
}

void CArenaPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Nothing to add up on return: the cool-down's end is on the time of day. The text catches
    // up at once; an end reached meanwhile is the next tick's.
    if (type == NOTIFY_ENTER_FOREGROUND && isCountingDown() && getCoolDownLeft() > 0) {
        _fillPKRemainTime();
    }
}

// ---- layout ----

SEL_MenuHandler CArenaPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CArenaPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    // These are the names used in the layout. "onClickHelp" and "onClickClose" map to the
    // underscore-prefixed handlers.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onBuyTimesClick", cccontrol_selector(CArenaPage::onBuyTimesClick)},
        {"onRefreshClick", cccontrol_selector(CArenaPage::onRefreshClick)},
        {"onArenaClick", cccontrol_selector(CArenaPage::onArenaClick)},
        {"onRankClick", cccontrol_selector(CArenaPage::onRankClick)},
        {"onHonor", cccontrol_selector(CArenaPage::onHonor)},
        {"onClickHelp", cccontrol_selector(CArenaPage::_onClickHelp)},
        {"onClickClose", cccontrol_selector(CArenaPage::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CArenaPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CArenaPage";
    const char* n = pMemberVariableName;
    // The first binding whose name matches takes the node; an unknown name returns false.
    return bindLayoutMember(page, "tabhost_arena_view", n, pNode, m_pTabhostArenaView) ||
           bindLayoutMember(page, "tabhost_rank_view", n, pNode, m_pTabhostRankView) ||
           bindLayoutMember(page, "list_node", n, pNode, m_pListViewRoot) ||
           bindLayoutMember(page, "rank_list_node", n, pNode, m_pRankListViewRoot) ||
           bindLayoutMember(page, "remain_pk_times", n, pNode, m_pRemainPkTimes) ||
           bindLayoutMember(page, "pkRemainTime", n, pNode, m_pccbPKRemainTime) ||
           bindLayoutMember(page, "lv_name", n, pNode, m_pLvName) ||
           bindLayoutMember(page, "power", n, pNode, m_pPower) || bindLayoutMember(page, "rank", n, pNode, m_pRank) ||
           bindLayoutMember(page, "btn_tab_arena", n, pNode, m_pTabArenaBtn) ||
           bindLayoutMember(page, "btn_tab_rank", n, pNode, m_pTabRankBtn) ||
           bindLayoutMember(page, "label_rank_fir_tip", n, pNode, m_pRankFirTip) ||
           bindLayoutMember(page, "award_content", n, pNode, m_pAwardContentTTF) ||
           bindLayoutMember(page, "role_portrait", n, pNode, m_pRolePortrait);
}

void CArenaPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The countdown text stays hidden until an info reply brings time left.
    _createAwardContentHtmlLabel();
    setVisibleIf(m_pccbPKRemainTime, false);
}
