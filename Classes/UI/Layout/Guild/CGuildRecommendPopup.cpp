/*
 * Shows guild recommendations from the shared guild store and runs the join flow. onEnter takes a
 * pointer to the store's recommendation list, which the popup does not own, builds the table once
 * or reloads it on re-entry, and sends request kListRequest when the list is short. The list
 * reply, search results and the table all read and write that same store object. Joining runs in
 * this order: a row's button calls onJoinGuild, which opens a confirm box; an OK in
 * onClickMessageBox sends the join request; the join reply reaches _switchToGuildPage. That last
 * step records the guild in the store, adds the guild page to the parent and removes this popup.
 * Toolbar buttons open help, search, establish or ranking, or refresh the list.
 */
#include "Guild/CGuildRecommendPopup.h"

#include "CCBFactory.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Both reply ids are registered on entry and withdrawn on exit as one set.
const int kGuildRecommendPopupReplies[] = {CGuildRecommendPopup::kListReply, CGuildRecommendPopup::kJoinReply};

const ccColor3B kGuildRecommendPopupWhite = {255, 255, 255};

// Every read of the guild store goes through here, so all uses share the one object held by the
// data center.
CGuildData* guildRecommendPopupGuilds()
{
    return CDataCenter::getInstance()->getGuildData();
}

} // namespace

CGuildRecommendPopup* CGuildRecommendPopup::create()
{
    return createLayoutNode<CGuildRecommendPopup>();
}

CGuildRecommendPopup::~CGuildRecommendPopup()
{
    // Only the list placeholder is bound, so it is the only member released here.
    releaseLayoutMember(m_pccbGuildList);
}

// ---- life cycle ----

void CGuildRecommendPopup::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kGuildRecommendPopupReplies, this);
    // The pointer is taken again at each entry and edited in place by the list reply and by
    // search.
    m_pGuildList = guildRecommendPopupGuilds()->getRecommendAllianceList();
    if (m_pGuildTable == nullptr && m_pccbGuildList != nullptr) {
        CCTableView* table = CCTableView::create(this, m_pccbGuildList->getContentSize());
        if (table != nullptr) {
            table->setDirection(kCCScrollViewDirectionVertical);
            table->setVerticalFillOrder(kCCTableViewFillTopDown);
            table->setPosition(m_pccbGuildList->getPosition());
            addChild(table);
            m_pGuildTable = table;
        }
    } else if (m_pGuildTable != nullptr) {
        // Entering again: the store's list may have changed meanwhile.
        m_pGuildTable->reloadData();
    }
    // A store that already holds enough guilds is shown without a request. The refresh button
    // always sends one.
    if (m_pGuildList->allianceinfos_size() < kEnoughGuilds) {
        _sendListRequest();
    }
}

void CGuildRecommendPopup::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kGuildRecommendPopupReplies, this);
    CMessageBox::detachDelegate(this);
}

bool CGuildRecommendPopup::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Returns false, so this popup never claims a touch.
    return false;
}

void CGuildRecommendPopup::_sendListRequest()
{
    AllianceList request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}

// ---- the list ----

unsigned int CGuildRecommendPopup::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return m_pGuildList != nullptr ? static_cast<unsigned int>(m_pGuildList->allianceinfos_size()) : 0;
}

CCSize CGuildRecommendPopup::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildRecommendPopup::cellSizeForTable(CCTableView* /*table*/)
{
    return m_pccbGuildList != nullptr ? m_pccbGuildList->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CGuildRecommendPopup::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // With no store list or an index past its end, the cell comes back empty.
    if (m_pGuildList == nullptr || idx >= static_cast<unsigned int>(m_pGuildList->allianceinfos_size())) {
        return cell;
    }
    auto* row = dynamic_cast<CGuildRecommendContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_RECOMMEND_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        // Counts the rows built, in step with the ranking popup's counter.
        ++m_nBuiltRows;
        // Passing this popup as the delegate routes every row's join press to onJoinGuild.
        row->setContent(this, m_pGuildList->allianceinfos(static_cast<int>(idx)));
        cell->addChild(row);
    }
    return cell;
}

CGuildRecommendContent* CGuildRecommendPopup::rowAt(unsigned int index) const
{
    if (m_pGuildTable == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pGuildTable->cellAtIndex(index);
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    // tableCellAtIndex adds at most one child per cell, so the first child is the row.
    return dynamic_cast<CGuildRecommendContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- joining ----

void CGuildRecommendPopup::onJoinGuild(long long allianceId)
{
    // The id is saved because the box callback receives only the dialog id and the button.
    m_pendingJoinId = allianceId;
    CMessageBox* box = CMessageBox::createMessageBox("你确认加入此公会么？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // With no box the id is 0, which onClickMessageBox rejects. A second join press replaces both
    // the id and the pending guild, so an answer from the older box is ignored.
    m_joinDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CGuildRecommendPopup::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only the last join box's own OK joins, once.
    if (dialogId == 0 || dialogId != m_joinDialogId) {
        return;
    }
    // Cleared before the button check, so Cancel also ends this box. For example, box 7 answered
    // OK sends one join and resets the id to 0; a repeat callback from box 7 then returns early.
    m_joinDialogId = 0;
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    AllianceJoin request;
    request.set_allianceid(m_pendingJoinId);
    // The reply comes back as kJoinReply and is handled in doWithNetworkData.
    CNetworkCenter::getInstance()->send(kJoinRequest, &request, true, false);
}

void CGuildRecommendPopup::_switchToGuildPage(const AllianceInfo& guild)
{
    // The guild is stored as the player's own before the guild page is built, so the page can read
    // it.
    guildRecommendPopupGuilds()->setOwnAllianceInfor(guild);
    // The guild page goes to the same parent and takes this popup's place. With no parent no page
    // is made, but the popup is still removed.
    if (CCNode* parent = getParent()) {
        if (CCNode* page = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_PAGE, nullptr, nullptr)) {
            parent->addChild(page);
        }
    }
    // Removal comes last because getParent returns null once the node is detached.
    removeFromParentAndCleanup(true);
}

void CGuildRecommendPopup::onEstablishGuild(const AllianceInfo& guild)
{
    // Founding a guild leads to the same place as a confirmed join.
    _switchToGuildPage(guild);
}

void CGuildRecommendPopup::onSearchGuild(const AllianceInfo* guild)
{
    if (guild == nullptr || m_pGuildList == nullptr) {
        return;
    }
    // The store's list: the found guild replaces the recommendations until the next request.
    m_pGuildList->Clear();
    m_pGuildList->add_allianceinfos()->CopyFrom(*guild);
    if (m_pGuildTable != nullptr) {
        m_pGuildTable->reloadData();
    }
}

void CGuildRecommendPopup::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kListReply) {
        if (m_pGuildList == nullptr) {
            return;
        }
        // Parsed in place: the store holds exactly the server's list. A damaged body keeps the
        // guilds that read whole.
        m_pGuildList->Clear();
        if (parseBody(*m_pGuildList, body).status == BodyParse::Damaged) {
            CCLog("CGuildRecommendPopup: bad reply %d", commandId);
        }
        if (m_pGuildTable != nullptr) {
            // The table reloads even after a damaged parse, so it shows whatever guilds were read.
            m_pGuildTable->reloadData();
        }
    } else if (commandId == kJoinReply) {
        AllianceJoinRet reply;
        // A reply without guild info counts as failed, and the popup stays open.
        if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_allianceinfo()) {
            CCLog("CGuildRecommendPopup: bad reply %d", commandId);
            return;
        }
        _switchToGuildPage(reply.allianceinfo());
    }
}

// ---- the doors ----

void CGuildRecommendPopup::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CGuildRecommendPopup::_onClickRefresh(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Refresh asks again regardless of how many guilds are held.
    _sendListRequest();
}

void CGuildRecommendPopup::_onClickSearch(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Search and establish open with their own anchors; the ranking popup opens without one.
    pushGuildPopupFor(CCB_ID_GUILD_SEARCH_POP_UP, m_searchAnchor);
}

void CGuildRecommendPopup::_onClickEstablish(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopupFor(CCB_ID_GUILD_ESTABLISH_POP_UP, m_establishAnchor);
}

void CGuildRecommendPopup::_onClickRanking(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopup(CCB_ID_GUILD_RANKING_POP_UP, nullptr);
}

void CGuildRecommendPopup::_onClickGuildFight(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The guild-fight button only shows a white toast for kToastSeconds and opens no page.
    TSToast::showToast("暂未开放，敬请期待", kToastSeconds, kGuildRecommendPopupWhite);
}

void CGuildRecommendPopup::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on the event, while the page is still in its slot.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CGuildRecommendPopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildRecommendPopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Seven names map to handlers. A layout name missing from the table is not resolved here.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CGuildRecommendPopup::_onClickHelp)},
        {"onClickRefresh", cccontrol_selector(CGuildRecommendPopup::_onClickRefresh)},
        {"onClickSearch", cccontrol_selector(CGuildRecommendPopup::_onClickSearch)},
        {"onClickEstablish", cccontrol_selector(CGuildRecommendPopup::_onClickEstablish)},
        {"onClickRanking", cccontrol_selector(CGuildRecommendPopup::_onClickRanking)},
        {"onClickGuildFight", cccontrol_selector(CGuildRecommendPopup::_onClickGuildFight)},
        {"onClickClose", cccontrol_selector(CGuildRecommendPopup::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildRecommendPopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Only guildList is bound; its size and position decide where the table goes.
    return bindLayoutMember("CGuildRecommendPopup", "guildList", pMemberVariableName, pNode, m_pccbGuildList);
}

void CGuildRecommendPopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
