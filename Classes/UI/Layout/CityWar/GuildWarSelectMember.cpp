/*
 * Lets a player pick a guild member for the city war line-up. On entry it builds a member table at
 * the layout placeholder and fills the guild's level and head count once. It then registers for
 * the members reply and sends the members request. Each reply replaces m_members and reloads the
 * table, which shows one guild member row per entry. Touching a row passes that member's id to the
 * line-up through a host reference taken in importData, and the chooser then removes itself. The
 * close button and touches outside the panel also remove it, without passing a choice.
 */
#include "CityWar/GuildWarSelectMember.h"

#include "CityWar/CityWarCommon.h"
#include "Friends/FriendRowView.h"
#include "Guild/GuildMemberContent.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The only reply this page listens for, registered in onEnter and withdrawn in onExit.
const int kGuildWarSelectMemberReplies[] = {CGuildWarSelectMember::kMembersReply};

} // namespace

CGuildWarSelectMember* CGuildWarSelectMember::create()
{
    return createLayoutNode<CGuildWarSelectMember>();
}

// Releases the five pointers bound by the layout. m_pTable is not released here.
CGuildWarSelectMember::~CGuildWarSelectMember()
{
    releaseLayoutMember(m_pccbAllianceLevel);
    releaseLayoutMember(m_pccbAlliancePeopleCount);
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbBackground);
}

void CGuildWarSelectMember::importData(void* data)
{
    // Keeps a host reference rather than a raw pointer, so a line-up that has already gone reads
    // as null in tableCellTouched.
    m_delegate = hostRefOf<CGuildWarSelectMemberDelegate>(data);
}

// ---- life cycle ----

void CGuildWarSelectMember::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The table is built only on the first entry. Later entries reuse it and reload it when a
    // reply comes.
    if (m_pTable == nullptr) {
        m_pTable = createTableAtPlaceholder(this, m_pccbPosTable, kControlPriority);
    }
    // Set once: the head does not follow later changes of the record.
    const AllianceInfo& guild = ownGuild();
    setLabelText(m_pccbAllianceLevel, FormatString("%d", guild.level()));
    setLabelText(m_pccbAlliancePeopleCount, FormatString("%d/%d", guild.peoplecount(), guild.maxcount()));
    // Registered before the request is sent, so a fast reply still reaches doWithNetworkData.
    registerPageReplies(kGuildWarSelectMemberReplies, this);
    OPCityWarGetMemberInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kMembersRequest, &request, true, true);
}

void CGuildWarSelectMember::onExit()
{
    CCLayer::onExit();
    // Withdrawn so that a reply arriving after the page has left does not reload a table that is
    // no longer shown.
    withdrawPageReplies(kGuildWarSelectMemberReplies, this);
}

void CGuildWarSelectMember::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarSelectMember::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Claimed either way: nothing under the chooser reacts.
    if (touchOutsidePanel(pTouch, m_pccbBackground)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void CGuildWarSelectMember::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Drops the chooser without calling the line-up.
    removeFromParentAndCleanup(true);
}

void CGuildWarSelectMember::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kMembersReply) {
        return;
    }
    // A damaged body is used as far as it was read.
    m_members.Clear();
    if (parseBody(m_members, body).status == BodyParse::Damaged) {
        CCLog("CGuildWarSelectMember: bad reply %d", commandId);
    }
    // The reply can come before the table exists, for example if it arrives during the first
    // entry. The rows are then read when the table first loads.
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

// ---- the member table ----

unsigned int CGuildWarSelectMember::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_members.memberinfo_size());
}

CCSize CGuildWarSelectMember::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // A fixed 553 by 45 for every row, whatever the placeholder's size.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CGuildWarSelectMember::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to the row size when the layout bound no placeholder.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CGuildWarSelectMember::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // An index past the member list gets an empty cell rather than a row.
    if (idx >= static_cast<unsigned int>(m_members.memberinfo_size())) {
        return cell;
    }
    // If the factory does not return a guild member row, the cell is handed back empty.
    if (auto* row = dynamic_cast<CGuildMemberContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_MEMBER_CONTENT, nullptr, nullptr))) {
        row->setContent(m_members.memberinfo(static_cast<int>(idx)));
        row->setPosition(CCPoint(0, 0));
        cell->addChild(row);
    }
    return cell;
}

CGuildMemberContent* CGuildWarSelectMember::rowAt(unsigned int index) const
{
    // Asks the table for the node at index, so the result is null once that row is off screen.
    return dynamic_cast<CGuildMemberContent*>(tableRowNode(m_pTable, index));
}

void CGuildWarSelectMember::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* cell)
{
    if (cell == nullptr) {
        return;
    }
    const unsigned int index = cell->getIdx();
    // Guards against a cell index that is no longer valid after a reload with fewer members.
    if (index >= static_cast<unsigned int>(m_members.memberinfo_size())) {
        return;
    }
    const long long memberId = m_members.memberinfo(static_cast<int>(index)).memberid();
    // The line-up decides whether the choice is sent (a full team is refused there).
    if (CGuildWarSelectMemberDelegate* lineUp = m_delegate.get()) {
        lineUp->selectMemberForCityWar(memberId);
    }
    // Nothing runs after this call, because the removal may free the chooser.
    removeFromParentAndCleanup(true);
}

void CGuildWarSelectMember::tableCellHighlight(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarSelectMember::tableCellUnhighlight(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarSelectMember::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CGuildWarSelectMember::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CGuildWarSelectMember::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarSelectMember::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers aimed at this chooser are resolved. Any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildWarSelectMember::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarSelectMember::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarSelectMember";
    const char* n = pMemberVariableName;
    // Stops at the first name that matches. An unknown name returns false, so the reader can try
    // elsewhere.
    return bindLayoutMember(page, "level", n, pNode, m_pccbAllianceLevel) ||
           bindLayoutMember(page, "peopleAccount", n, pNode, m_pccbAlliancePeopleCount) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "background", n, pNode, m_pccbBackground);
}

void CGuildWarSelectMember::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pccbBtnSmallClose != nullptr) {
        // Sets the close button one below the layer's priority, so it gets a touch before the
        // layer's swallowing handler in ccTouchBegan.
        m_pccbBtnSmallClose->setTouchPriority(kControlPriority);
    }
}
