/*
 * Shows the guilds listed for one city's war as a ranked table in a modal popup. The city id
 * arrives packed in importData's pointer. onEnter builds the table over the posTable placeholder,
 * subscribes to the list reply and sends an OPCitySignGetInfo request for that city.
 * doWithNetworkData parses the reply into m_reply and reloads the table, whose rows are
 * CGuildWarApplyForJoinListContent nodes filled from the reply's alliance entries in order and
 * numbered from 1. onExit withdraws the subscription, and a touch outside the background or the
 * close button removes the popup.
 */
#include "CityWar/GuildWarApplyForJoinList.h"

#include "CityWar/CityWarCommon.h"
#include "Friends/FriendRowView.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The one reply this page subscribes to in onEnter and withdraws in onExit.
const int kGuildWarApplyForJoinListReplies[] = {CGuildWarApplyForJoinList::kListReply};

} // namespace

// ---- a row ----

CGuildWarApplyForJoinListContent* CGuildWarApplyForJoinListContent::create()
{
    // Built through the layout helper, as for the popup.
    return createLayoutNode<CGuildWarApplyForJoinListContent>();
}

CGuildWarApplyForJoinListContent::~CGuildWarApplyForJoinListContent()
{
    // Undoes the binding of each of the five labels set in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pccbRanking);
    releaseLayoutMember(m_pccbId);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbAllianceName);
    releaseLayoutMember(m_pccbChairName);
}

void CGuildWarApplyForJoinListContent::setContent(int ranking, const RankingAllianceInfo& info)
{
    // Ranking 1 shows as 1, alliance id 123456 as 123456 shrunk to fit kIdWidth, and level 5 as
    // Lv.5.
    setLabelString(m_pccbRanking, FormatString("%d", ranking));
    setLabelStringWithin(m_pccbId, FormatString("%lld", static_cast<long long>(info.allianceid())), kIdWidth);
    setLabelString(m_pccbLevel, FormatString("Lv.%d", info.level()));
    // Guild and leader names are player-written: the labels' texts as they stand.
    setLabelStringWithin(m_pccbAllianceName, info.name(), kNameWidth);
    setLabelStringWithin(m_pccbChairName, info.username(), kLeaderWidth);
}

SEL_MenuHandler CGuildWarApplyForJoinListContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                                 const char* /*pSelectorName*/)
{
    // Rows wire no menu items.
    return nullptr;
}

SEL_CCControlHandler CGuildWarApplyForJoinListContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                                     const char* /*pSelectorName*/)
{
    // Rows wire no control handlers either.
    return nullptr;
}

bool CGuildWarApplyForJoinListContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                                 CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarApplyForJoinListContent";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that matches; false tells the loader the name was not
    // one of this row's five.
    return bindLayoutMember(page, "ranking", n, pNode, m_pccbRanking) ||
           bindLayoutMember(page, "id", n, pNode, m_pccbId) || bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbAllianceName) ||
           bindLayoutMember(page, "chairmanName", n, pNode, m_pccbChairName);
}

// Rows need no work once loaded.
void CGuildWarApplyForJoinListContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

// ---- the popup ----

CGuildWarApplyForJoinList* CGuildWarApplyForJoinList::create()
{
    return createLayoutNode<CGuildWarApplyForJoinList>();
}

CGuildWarApplyForJoinList::~CGuildWarApplyForJoinList()
{
    // m_pTable is not released here: it was added to the placeholder's parent, and the node tree
    // holds it.
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbBackground);
    releaseLayoutMember(m_pccbPosTable);
}

// A null pointer gives city 0; the value is narrowed to int.
void CGuildWarApplyForJoinList::importData(void* data)
{
    // The city id travels as the pointer's value, not as an address.
    m_cityId = static_cast<int>(reinterpret_cast<intptr_t>(data));
}

void CGuildWarApplyForJoinList::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The table is built and the reply subscribed before the request goes out, so a reply has a
    // table to reload. The table stays empty until then, because m_reply starts empty.
    _createTableView();
    registerPageReplies(kGuildWarApplyForJoinListReplies, this);
    OPCitySignGetInfo request;
    request.set_cityid(m_cityId);
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}

void CGuildWarApplyForJoinList::onExit()
{
    CCLayer::onExit();
    // After the subscription is withdrawn, list replies no longer reach this popup.
    withdrawPageReplies(kGuildWarApplyForJoinListReplies, this);
}

void CGuildWarApplyForJoinList::_createTableView()
{
    if (m_pTable == nullptr) {
        // Built once. With no placeholder in a tree the helper returns null, and replies then only
        // refill m_reply.
        m_pTable = createTableAtPlaceholder(this, m_pccbPosTable, kControlPriority);
    }
}

void CGuildWarApplyForJoinList::registerWithTouchDispatcher()
{
    // Swallows at kTouchPriority, after the table and the close button at kControlPriority.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarApplyForJoinList::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Closes as soon as a touch starts outside the background, and claims every touch either way,
    // so nothing under the modal popup reacts.
    if (touchOutsidePanel(pTouch, m_pccbBackground)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void CGuildWarApplyForJoinList::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildWarApplyForJoinList::doWithNetworkData(int commandId, const std::string& body)
{
    // Replies to other commands are ignored.
    if (commandId != kListReply) {
        return;
    }
    // Cleared first, so a new reply never mixes with the last one. A reply read only in part is
    // logged, and the entries read so far are still shown.
    m_reply.Clear();
    // A damaged reply is shown as far as it was read.
    if (parseBody(m_reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildWarApplyForJoinList: bad reply %d", commandId);
    }
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

unsigned int CGuildWarApplyForJoinList::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // One row per alliance entry in the last reply; 0 before any reply.
    return static_cast<unsigned int>(m_reply.rankingallianceinfos_size());
}

CCSize CGuildWarApplyForJoinList::cellSizeForTable(CCTableView* /*table*/)
{
    // The whole placeholder size when it was bound, otherwise one row's size.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildWarApplyForJoinList::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row has the same fixed size.
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CGuildWarApplyForJoinList::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // Index 0 is ranked 1 and shows the reply's first entry; an index past the entries returns the
    // emptied cell.
    CCTableViewCell* cell = emptiedTableCell(table);
    if (idx >= static_cast<unsigned int>(m_reply.rankingallianceinfos_size())) {
        return cell;
    }
    if (auto* row = dynamic_cast<CGuildWarApplyForJoinListContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_APPLY_CONTENT))) {
        row->setContent(static_cast<int>(idx) + 1, m_reply.rankingallianceinfos(static_cast<int>(idx)));
        cell->addChild(row);
    }
    return cell;
}

CGuildWarApplyForJoinListContent* CGuildWarApplyForJoinList::rowAt(unsigned int index) const
{
    // Null when the node found for that row is not a row content node.
    return dynamic_cast<CGuildWarApplyForJoinListContent*>(tableRowNode(m_pTable, index));
}

// Rows take no taps, and scrolling or zooming needs no action.
void CGuildWarApplyForJoinList::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarApplyForJoinList::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CGuildWarApplyForJoinList::scrollViewDidZoom(CCScrollView* /*view*/) {}

SEL_MenuHandler CGuildWarApplyForJoinList::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarApplyForJoinList::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    // Only this popup's selectors resolve; the layout's onClickClose name maps to _onClickClose,
    // and any other name resolves to null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildWarApplyForJoinList::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarApplyForJoinList::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarApplyForJoinList";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that matches; false tells the loader the name was not
    // one of the popup's three.
    return bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "background", n, pNode, m_pccbBackground) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable);
}

void CGuildWarApplyForJoinList::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The close button goes to kControlPriority, ahead of the popup's swallowing handler, so it
    // still gets its touch.
    if (m_pccbBtnSmallClose != nullptr) {
        m_pccbBtnSmallClose->setTouchPriority(kControlPriority);
    }
}
