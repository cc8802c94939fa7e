/*
 * Shows the guild war line-up popup: three team tabs (1 to 3), each with its own table of
 * fighters, a combined fight value and the sign-up rules as rich text. Choosing a tab stores it in
 * m_teamOrder and requests that team. Each registered reply (info, select, auto-select, kick)
 * replaces the fighter list of whichever tab is shown when it arrives, then reloads that table and
 * the fight sum. Auto-add, choose-member and kick send requests for the shown team; kick first
 * asks for confirmation in a message box matched by dialog id. Replies and events are registered
 * on enter and withdrawn on exit, and the popup swallows every touch while open.
 */
#include "CityWar/GuildWarMemberMsg.h"

#include "CityWar/CityWarCommon.h"
#include "Friends/FriendRowView.h"
#include "Guild/GuildMemberOperation.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// The reply commands this popup handles; onEnter registers them and onExit withdraws them, both
// from this one list.
const int kGuildWarMemberMsgReplies[] = {CGuildWarMemberMsg::kGetInfoReply, CGuildWarMemberMsg::kSelectReply,
                                         CGuildWarMemberMsg::kAutoSelectReply, CGuildWarMemberMsg::kKickReply};
const NOTIFY_TYPE kGuildWarMemberMsgEvents[] = {NOTIFY_BATTLE_PAGE_READY};

const ccColor3B kWhite = {255, 255, 255};
const float kToastSeconds = 2.0f;

// One coloured run of the rules text. Runs with the same paragraph number must sit next to each
// other to share a paragraph.
struct RuleRun {
    int paragraph;
    const char* colour;
    const char* text;
};

const RuleRun kApplyDesc[] = {
    {1, "#FFFFFF", "1，申报后"}, {1, "#FF0000", "不能更改"},
    {1, "#FFFFFF", "阵容和"},    {1, "#FF0000", "更改"},
    {1, "#FFFFFF", "城池!"},     {2, "#FFFFFF", "2，"},
    {2, "#FF0000", "每周"},      {2, "#FFFFFF", "每个成员只能参加"},
    {2, "#FF0000", "一次"},      {2, "#FFFFFF", "公会战。若想连胜、制霸的话需要更多强力战将！"},
};

// Replaces TEAM with a reply's fighters, in the reply's order.
template <typename Reply>
void copyTeam(const std::string& body, std::vector<CityWarMemberInfo>& team)
{
    // Starts empty, so a body that cannot be parsed at all still yields an empty team.
    Reply reply;
    // A damaged body still replaces the list with what was read.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildWarMemberMsg: bad team reply");
    }
    // Copies every fighter the reply carries, discarding the previous list.
    team.assign(reply.memberinfo().begin(), reply.memberinfo().end());
}

// The chosen tab's normal-state background: "btn_105.png" for the shown team, "btn_106.png" else.
void setTabBackground(CCControlButton* tab, bool chosen)
{
    if (tab == nullptr) {
        return;
    }
    const char* frame = chosen ? "btn_105.png" : "btn_106.png";
    // If the frame is missing, the tab keeps its old background and a log line records the name.
    if (CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(frame)) {
        tab->setBackgroundSpriteForState(sprite, CONTROL_STATE_NORMAL);
    } else {
        CCLog("CGuildWarMemberMsg: no tab picture %s", frame);
    }
}

} // namespace

CGuildWarMemberMsg* CGuildWarMemberMsg::create()
{
    return createLayoutNode<CGuildWarMemberMsg>();
}

CGuildWarMemberMsg::~CGuildWarMemberMsg()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbBtnFront);
    releaseLayoutMember(m_pccbBtnCenter);
    releaseLayoutMember(m_pccbBtnBack);
    releaseLayoutMember(m_pccbTxtFight);
    releaseLayoutMember(m_pccbPosApplyDesc);
}

void CGuildWarMemberMsg::importData(void* data)
{
    // The opener is held as a host reference; _onClickClose checks it before calling it.
    m_opener = hostRefOf<CGuildWarMemberMsgDelegate>(data);
}

// ---- life cycle ----

void CGuildWarMemberMsg::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kGuildWarMemberMsgReplies, this);
    registerPageEvents(kGuildWarMemberMsgEvents, this);
    // Entering again (the popup moved) requests the shown team again but builds nothing twice.
    const bool built = m_pTables[0] != nullptr;
    _initTables();
    // Re-requests the tab that was last shown; on the first entry this is m_teamOrder's initial
    // value.
    _clickTab(m_teamOrder);
    if (!built) {
        _initApplyDesc();
    }
}

void CGuildWarMemberMsg::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kGuildWarMemberMsgReplies, this);
    withdrawPageEvents(kGuildWarMemberMsgEvents, this);
    // Detached so that a kick box still open when the popup leaves can no longer call back into
    // it.
    CMessageBox::detachDelegate(this);
}

void CGuildWarMemberMsg::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarMemberMsg::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: nothing under the popup reacts.
    return true;
}

void CGuildWarMemberMsg::_initTables()
{
    for (CCTableView*& table : m_pTables) {
        if (table == nullptr) {
            // All three tables sit at the same placeholder; _clickTab shows only the chosen one.
            table = createTableAtPlaceholder(this, m_pccbPosTable, kControlPriority);
        }
    }
}

void CGuildWarMemberMsg::_initApplyDesc()
{
    if (m_pccbPosApplyDesc == nullptr) {
        return;
    }
    const CCSize size = m_pccbPosApplyDesc->getContentSize();
    // The label takes the placeholder's size and is pinned to its top-left corner.
    CCHTMLLabel* label = CCHTMLLabel::createWithString(applyDescMarkup().c_str(), size, "default");
    if (label == nullptr) {
        return;
    }
    label->setAnchorPoint(CCPoint(0, 1));
    label->setPosition(CCPoint(0, size.height));
    m_pccbPosApplyDesc->addChild(label);
}

std::string CGuildWarMemberMsg::applyDescMarkup()
{
    std::string markup;
    int paragraph = 0;
    for (const RuleRun& run : kApplyDesc) {
        if (run.paragraph != paragraph) {
            // A change of paragraph number opens a paragraph: 0 to 1 writes "<p>", 1 to 2 writes
            // "</p><p>". The final return closes the last one.
            markup += paragraph == 0 ? "<p>" : "</p><p>";
            paragraph = run.paragraph;
        }
        markup += FormatString("<font face = \"Font_18\" color = \"%s\">%s</font>", run.colour, run.text);
    }
    return markup + "</p>";
}

// ---- tabs and replies ----

void CGuildWarMemberMsg::_clickTab(int teamOrder)
{
    m_teamOrder = teamOrder;
    for (int order = 1; order <= kTeamCount; ++order) {
        // Slot order - 1 holds tab order, so tab 1 uses slot 0.
        setVisibleIf(m_pTables[order - 1], order == teamOrder);
        setTabBackground(getTabButton(order), order == teamOrder);
    }
    OPCityWarBattleGetInfo request;
    request.set_teamorder(teamOrder);
    // A request is sent on every tab click, even for the tab already shown.
    CNetworkCenter::getInstance()->send(kGetInfoRequest, &request, true, true);
}

void CGuildWarMemberMsg::_onClickFront(CCObject* /*sender*/, unsigned int /*event*/)
{
    _clickTab(1);
}

void CGuildWarMemberMsg::_onClickCenter(CCObject* /*sender*/, unsigned int /*event*/)
{
    _clickTab(2);
}

void CGuildWarMemberMsg::_onClickBack(CCObject* /*sender*/, unsigned int /*event*/)
{
    _clickTab(3);
}

void CGuildWarMemberMsg::doWithNetworkData(int commandId, const std::string& body)
{
    // The list a reply replaces is that of the tab shown when it arrives.
    std::vector<CityWarMemberInfo>* team = _shownTeam();
    std::vector<CityWarMemberInfo> ignored;
    // With no valid shown tab, the reply is parsed into a throwaway list and no team changes.
    std::vector<CityWarMemberInfo>& target = team != nullptr ? *team : ignored;
    switch (commandId) {
    case kGetInfoReply:
        copyTeam<OPCityWarBattleGetInfoRet>(body, target);
        break;
    case kAutoSelectReply:
        copyTeam<OPCityWarBattleAutoSelectRet>(body, target);
        break;
    case kSelectReply:
        copyTeam<OPCityWarBattleSelectRet>(body, target);
        break;
    case kKickReply:
        copyTeam<OPCityWarKickOutMemberRet>(body, target);
        break;
    default:
        // Other commands change nothing and skip the reload.
        return;
    }
    if (CCTableView* table = getTeamTable(m_teamOrder)) {
        table->reloadData();
    }
    _showFightValue();
}

std::string CGuildWarMemberMsg::fightSumText(const std::vector<CityWarMemberInfo>& team)
{
    int sum = 0;
    for (const CityWarMemberInfo& fighter : team) {
        // Wrapping like the server's int sum, without the undefined overflow.
        sum = static_cast<int>(static_cast<unsigned int>(sum) + static_cast<unsigned int>(fighter.figthvalue()));
    }
    // Example: fighters of 1200 and 800 give "2000 (2/" followed by kTeamSize and ")".
    return FormatString("%d (%d/%d)", sum, static_cast<int>(team.size()), kTeamSize);
}

void CGuildWarMemberMsg::_showFightValue()
{
    if (m_pccbTxtFight == nullptr) {
        return;
    }
    const std::vector<CityWarMemberInfo>* team = _shownTeam();
    // With no valid tab the label is emptied, but it is still made visible.
    m_pccbTxtFight->setString(team != nullptr ? fightSumText(*team).c_str() : "");
    // Shown from the first reply onward; onNodeLoaded hides it until then.
    m_pccbTxtFight->setVisible(true);
}

void CGuildWarMemberMsg::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // The battle page opened a private chat: leave without telling the opener.
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        // Removal bypasses _onClickClose, so the opener's close callback is not called.
        removeFromParentAndCleanup(true);
    }
}

// ---- team changes ----

bool CGuildWarMemberMsg::_mayManageTeams()
{
    // Only a non-zero role passes; a zero role gets a toast instead of a request.
    return ownGuild().role() != 0;
}

void CGuildWarMemberMsg::_onClickAutoAdd(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!_mayManageTeams()) {
        TSToast::showToast("只有会长和副会长才能自动添加", kToastSeconds, kWhite);
        return;
    }
    OPCityWarBattleAutoSelect request;
    request.set_teamorder(m_teamOrder);
    CNetworkCenter::getInstance()->send(kAutoSelectRequest, &request, true, false);
}

void CGuildWarMemberMsg::_onClickChooseMember(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!_mayManageTeams()) {
        TSToast::showToast("只有会长和副会长才能选择成员", kToastSeconds, kWhite);
        return;
    }
    // The member-select popup reports its pick back through m_selectHost into
    // selectMemberForCityWar.
    pushGuildPopupFor(CCB_ID_GUILD_MEMBERS_SELECT_POP_UP, m_selectHost);
}

int CGuildWarMemberMsg::getTeamOrderForCityWar()
{
    return m_teamOrder;
}

void CGuildWarMemberMsg::selectMemberForCityWar(long long playerId)
{
    const std::vector<CityWarMemberInfo>* team = _shownTeam();
    const size_t count = team != nullptr ? team->size() : 0;
    // Refused locally once the shown team has kTeamSize fighters; a missing team counts as empty.
    if (count >= static_cast<size_t>(kTeamSize)) {
        TSToast::showToast("出战队员已满", kToastSeconds, kWhite);
        return;
    }
    OPCityWarBattleSelect request;
    request.set_playerid(playerId);
    request.set_teamorder(m_teamOrder);
    CNetworkCenter::getInstance()->send(kSelectRequest, &request, true, false);
}

void CGuildWarMemberMsg::kickMemberFromCityWar(long long playerId)
{
    // The target is kept until the box answers; a second kick before then replaces both the target
    // and the awaited dialog id.
    m_kickTarget = playerId;
    CMessageBox* box = CMessageBox::createMessageBox("你确定踢出此队员？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // With no box, the id stays 0, which onClickMessageBox never accepts.
    m_kickDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CGuildWarMemberMsg::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only the kick box's own OK kicks, once.
    if (dialogId == 0 || dialogId != m_kickDialogId) {
        return;
    }
    // Cleared before the button is checked, so both OK and cancel end this box and a repeated
    // callback sends nothing.
    m_kickDialogId = 0;
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    OPCityWarKickOutMember request;
    // Uses the tab shown when OK is pressed, not the one shown when the box opened.
    request.set_teamorder(m_teamOrder);
    request.set_playerid(m_kickTarget);
    CNetworkCenter::getInstance()->send(kKickRequest, &request, true, false);
}

void CGuildWarMemberMsg::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (CGuildWarMemberMsgDelegate* opener = m_opener.get()) {
        opener->closeGuildMemeberMsg();
    }
    // The opener is told before the popup is removed.
    removeFromParentAndCleanup(true);
}

// ---- the team tables ----

std::vector<CityWarMemberInfo>* CGuildWarMemberMsg::_shownTeam()
{
    // Returns null when m_teamOrder is outside 1..3.
    return m_teamOrder >= 1 && m_teamOrder <= kTeamCount ? &m_teams[m_teamOrder - 1] : nullptr;
}

std::vector<CityWarMemberInfo>* CGuildWarMemberMsg::_teamOfTable(CCTableView* table)
{
    for (int i = 0; i < kTeamCount; ++i) {
        // A table that is not one of the three, or null, gives null, which the table callbacks
        // treat as an empty team.
        if (table != nullptr && table == m_pTables[i]) {
            return &m_teams[i];
        }
    }
    return nullptr;
}

CCTableView* CGuildWarMemberMsg::getTeamTable(int teamOrder) const
{
    return teamOrder >= 1 && teamOrder <= kTeamCount ? m_pTables[teamOrder - 1] : nullptr;
}

const std::vector<CityWarMemberInfo>* CGuildWarMemberMsg::getTeam(int teamOrder) const
{
    return teamOrder >= 1 && teamOrder <= kTeamCount ? &m_teams[teamOrder - 1] : nullptr;
}

CCControlButton* CGuildWarMemberMsg::getTabButton(int teamOrder) const
{
    switch (teamOrder) {
    case 1:
        return m_pccbBtnFront;
    case 2:
        return m_pccbBtnCenter;
    case 3:
        return m_pccbBtnBack;
    default:
        return nullptr;
    }
}

CGuildWarMemeberMsgContent* CGuildWarMemberMsg::cellAt(unsigned int index) const
{
    return dynamic_cast<CGuildWarMemeberMsgContent*>(tableRowNode(getTeamTable(m_teamOrder), index));
}

unsigned int CGuildWarMemberMsg::numberOfCellsInTableView(CCTableView* table)
{
    const std::vector<CityWarMemberInfo>* team = _teamOfTable(table);
    // Each table counts its own team, so the hidden tables keep correct row counts.
    return team != nullptr ? static_cast<unsigned int>(team->size()) : 0;
}

CCSize CGuildWarMemberMsg::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    // Row 0 uses kFirstRowHeight and every other row kRowHeight, with the same width.
    return CCSize(kRowWidth, idx == 0 ? kFirstRowHeight : kRowHeight);
}

CCSize CGuildWarMemberMsg::cellSizeForTable(CCTableView* /*table*/)
{
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CGuildWarMemberMsg::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // The reused cell comes back empty, so an index beyond the team returns a blank cell.
    CCTableViewCell* cell = emptiedTableCell(table);
    const std::vector<CityWarMemberInfo>* team = _teamOfTable(table);
    if (team == nullptr || idx >= team->size()) {
        return cell;
    }
    if (auto* fighter = dynamic_cast<CGuildWarMemeberMsgContent*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_MEMBER_SET_CONTENT, nullptr, nullptr))) {
        // Each row gets this popup as its handler, so its kick and select actions call back here.
        fighter->setContent((*team)[idx], this);
        fighter->setPosition(CCPoint(0, 0));
        cell->addChild(fighter);
    }
    return cell;
}

// Row touches are handled by the row's own controls, not by the table.
void CGuildWarMemberMsg::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarMemberMsg::tableCellHighlight(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarMemberMsg::tableCellUnhighlight(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CGuildWarMemberMsg::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CGuildWarMemberMsg::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CGuildWarMemberMsg::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarMemberMsg::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildWarMemberMsg::_onClickClose)},
        {"onClickFront", cccontrol_selector(CGuildWarMemberMsg::_onClickFront)},
        {"onClickCenter", cccontrol_selector(CGuildWarMemberMsg::_onClickCenter)},
        {"onClickBack", cccontrol_selector(CGuildWarMemberMsg::_onClickBack)},
        {"onClickAutoAdd", cccontrol_selector(CGuildWarMemberMsg::_onClickAutoAdd)},
        {"onClickChooseMember", cccontrol_selector(CGuildWarMemberMsg::_onClickChooseMember)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarMemberMsg::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarMemberMsg";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "btnFront", n, pNode, m_pccbBtnFront) ||
           bindLayoutMember(page, "btnCenter", n, pNode, m_pccbBtnCenter) ||
           bindLayoutMember(page, "btnBack", n, pNode, m_pccbBtnBack) ||
           bindLayoutMember(page, "txtFightSum", n, pNode, m_pccbTxtFight) ||
           bindLayoutMember(page, "apply_desc", n, pNode, m_pccbPosApplyDesc);
}

void CGuildWarMemberMsg::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Hidden until the first team reply sets the sum.
    setVisibleIf(m_pccbTxtFight, false);
    // Controls up to kButtonDepth levels deep get kControlPriority, the same priority the tables
    // are created with.
    CGuildMemberOperation::adjustChildrenTouchPriority(this, kButtonDepth, kControlPriority);
}
