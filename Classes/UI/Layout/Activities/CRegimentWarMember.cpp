/*
 * Shows a leader's team. On entry the popup builds a table view over a placeholder node,
 * subscribes to the list, refresh and kick replies and asks for the member list. Each reply
 * rewrites the held member message, then recomputes the totals line and reloads the table. The
 * data source creates a fresh row for each visible cell and passes itself as that row's delegate,
 * so a row's kick button comes back to kickMember, which checks the diamond balance and opens a
 * confirm box whose OK alone sends the kick request. Rows, the table and the popup's buttons share
 * one control priority just below the popup's swallowing touch handler.
 */
#include "Activities/CRegimentWarMember.h"

#include "CCBFactory.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResSkill.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

using namespace engine;
using namespace engine::extension;

namespace {

// The one list subscribed in onEnter and withdrawn in onExit, so both always cover the same
// replies.
const int kReplies[] = {CRegimentWarMember::kListReply, CRegimentWarMember::kRefreshReply,
                        CRegimentWarMember::kKickReply};
// Text colour of the low-diamond toast.
const ccColor3B kWhite = {255, 255, 255};

} // namespace

// ---- a member row ----

CRegimentWarMemberContent* CRegimentWarMemberContent::create()
{
    return createLayoutNode<CRegimentWarMemberContent>();
}

// Each node bound in onAssignCCBMemberVariable, all five skill slots included, goes through
// releaseLayoutMember here; a new binding needs a matching line.
CRegimentWarMemberContent::~CRegimentWarMemberContent()
{
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbRole);
    for (CCSprite*& skill : m_pccbSkill) {
        releaseLayoutMember(skill);
    }
    releaseLayoutMember(m_pccbKick);
}

// Declines every touch, so the row never holds one and touches its buttons leave go on to the
// table and the popup.
bool CRegimentWarMemberContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

void CRegimentWarMemberContent::setContent(const TeamMemberInfo& info, CRegimentWarMemberContentDelegate* delegate)
{
    // The id is kept for the kick and profile buttons, which act on this member later.
    m_playerId = info.playerid();
    m_pDelegate = delegate;
    // Player-written: the plain text, never a format or markup.
    setLabelStringWithin(m_pccbName, info.name(), kNameWidth);
    setLabelString(m_pccbFight, FormatString("战力: %d", info.figthvalue()));
    setLabelString(m_pccbRole, info.isleader() ? "队长" : "队员");
    if (info.isleader()) {
        setVisibleIf(m_pccbKick, false);
    }
    // The head file comes from sex and race: sex 1 with race 3 gives 1*100+3, so head_103.png.
    reloadSpriteFile(m_pccbHead,
                     FormatString("ccbResources/resources/hero/head_%d.png", info.sex() * 100 + info.raceid()));

    CResSkill* skills = CResourceControl::getInstance()->getResSkill();
    // Capped at the slot count: seven skill ids show the first five, while two ids fill slots 0
    // and 1 and leave 2 to 4 hidden from onNodeLoaded.
    const int shown = std::min(info.skillids_size(), kSkillSlots);
    for (int i = 0; i < shown; ++i) {
        const Skill_Info* skill = skills->getSkillInfo(info.skillids(i));
        // An unknown skill or an unbound slot leaves that slot hidden and the loop moves on to the
        // next id.
        if (skill == nullptr || m_pccbSkill[i] == nullptr) {
            continue;
        }
        // Table pictures are content: only plain relative names are looked up.
        if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(skill->picture)) {
            CCLog("CRegimentWarMemberContent: picture of skill %d refused", info.skillids(i));
            continue;
        }
        reloadSpriteFile(m_pccbSkill[i], skill->picture);
        // Made visible only once the picture name has passed the check, since onNodeLoaded hid
        // every slot.
        m_pccbSkill[i]->setVisible(true);
    }
}

void CRegimentWarMemberContent::_onClickKick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A row with no delegate yet ignores the button.
    if (m_pDelegate != nullptr) {
        m_pDelegate->kickMember(m_playerId);
    }
}

void CRegimentWarMemberContent::_memberInfo(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The profile copies the id during the push.
    long long id = m_playerId;
    // The id is passed by address and the local lives only for this call.
    CScenseManager::getInstance()->pushUIById(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &id);
}

SEL_MenuHandler CRegimentWarMemberContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRegimentWarMemberContent::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickKick", cccontrol_selector(CRegimentWarMemberContent::_onClickKick)},
        {"memberInfo", cccontrol_selector(CRegimentWarMemberContent::_memberInfo)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRegimentWarMemberContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRegimentWarMemberContent";
    const char* n = pMemberVariableName;
    static const char* const kSkillNames[kSkillSlots] = {"skill1", "skill2", "skill3", "skill4", "skill5"};
    // Names map in order, skill1 to slot 0 through skill5 to slot 4; the first match ends the
    // search.
    for (int i = 0; i < kSkillSlots; ++i) {
        if (bindLayoutMember(page, kSkillNames[i], n, pNode, m_pccbSkill[i])) {
            return true;
        }
    }
    // The chain stops at the first name that matches; an unknown name returns false to the reader.
    return bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "fight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "role", n, pNode, m_pccbRole) ||
           bindLayoutMember(page, "btnKick", n, pNode, m_pccbKick);
}

void CRegimentWarMemberContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Only the skills that are found show.
    for (CCSprite* skill : m_pccbSkill) {
        setVisibleIf(skill, false);
    }
    // Above the popup, which swallows what its controls leave.
    setButtonPrioritiesBelow(this, 1, CRegimentWarMember::kControlPriority);
}

// ---- the popup ----

CRegimentWarMember* CRegimentWarMember::create()
{
    return createLayoutNode<CRegimentWarMember>();
}

CRegimentWarMember::~CRegimentWarMember()
{
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbFight);
    releaseLayoutMember(m_pccbPosTable);
}

void CRegimentWarMember::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The table is built on the first entry only and kept as a child, so a later entry reuses it;
    // without posTable no table exists and each table step is skipped.
    if (m_pTable == nullptr && m_pccbPosTable != nullptr) {
        m_pTable = CCTableView::create(this, m_pccbPosTable->getContentSize());
        if (m_pTable != nullptr) {
            m_pTable->setDirection(kCCScrollViewDirectionVertical);
            m_pTable->setVerticalFillOrder(kCCTableViewFillTopDown);
            m_pTable->setPosition(m_pccbPosTable->getPosition());
            // The same priority as the popup's and the rows' buttons, so the table is offered a
            // touch before the popup's handler swallows it.
            m_pTable->setTouchPriority(kControlPriority);
            addChild(m_pTable);
        }
    }
    // Subscribed before the request below is sent, so its reply has a listener.
    registerPageReplies(kReplies, this);
    // The own name is player-written: an argument, never the format.
    setLabelString(m_pccbName,
                   FormatString("%s的小队", CDataCenter::getInstance()->getPlayerDataCenter()->getName().c_str()));
    // Shows what is held now: on the first entry the message is empty and the line reads 0(0/0)
    // until the reply arrives.
    _fillMemberInfor();
    OPMemberInfo request;
    request.set_version(1);
    // Sent on every entry, so coming back to the popup asks for the list again.
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, false);
}

void CRegimentWarMember::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    // Detached from any open message box, since an answer after leaving would otherwise reach this
    // popup.
    CMessageBox::detachDelegate(this);
}

void CRegimentWarMember::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CRegimentWarMember::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: the page below must not close under the popup.
    return true;
}

// Once ccTouchBegan has claimed a touch, nothing more is done with it.
void CRegimentWarMember::ccTouchMoved(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CRegimentWarMember::ccTouchEnded(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CRegimentWarMember::ccTouchCancelled(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CRegimentWarMember::_fillMemberInfor()
{
    // Sums every member's fight value: fights of 1000 and 2500, two members of a maximum of five,
    // give 3500(2/5).
    int sum = 0;
    for (const TeamMemberInfo& member : m_members.teammemberinfo()) {
        sum += member.figthvalue();
    }
    setLabelString(m_pccbFight, FormatString("%d(%d/%d)", sum, m_members.teammemberinfo_size(), m_members.maxnum()));
}

void CRegimentWarMember::_reload()
{
    // Totals come first; reloadData then asks numberOfCellsInTableView and tableCellAtIndex again
    // from the new list.
    _fillMemberInfor();
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

void CRegimentWarMember::doWithNetworkData(int commandId, const std::string& body)
{
    switch (commandId) {
    // Both replies replace the whole held message, the member rows and the maximum alike.
    case kListReply:
    case kRefreshReply: {
        // The refresh is answered in the list's own format; what parsed is used.
        OPMemberInfoRet members;
        parseBody(members, body);
        m_members = members;
        _reload();
        break;
    }
    case kKickReply: {
        // The kick reply edits the held list instead of asking again. Every entry with the reply's
        // target id is removed, and a target not in the list leaves it as it was, though the table
        // still reloads.
        OPKillMemberRet reply;
        parseBody(reply, body);
        auto* list = m_members.mutable_teammemberinfo();
        const int64_t target = reply.targetpplayerid();
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [target](const TeamMemberInfo& member) { return member.playerid() == target; }),
                    list->end());
        _reload();
        break;
    }
    default:
        break;
    }
}

void CRegimentWarMember::kickMember(long long playerId)
{
    // A convenience only: the server charges and decides.
    if (CDataCenter::getInstance()->getPlayerDataCenter()->getGolden() < kKickPrice) {
        TSToast::showToast("你的钻石不足", 2.0f, kWhite);
        return;
    }
    // Stored before the box opens, since the answer arrives later in onClickMessageBox.
    m_kickTarget = playerId;
    CMessageBox* box = CMessageBox::createMessageBox("需要花费20钻石踢出队友，继续么？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // If no box was created the id stays 0, which onClickMessageBox always rejects.
    m_kickDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CRegimentWarMember::onClickMessageBox(unsigned long dialogId, int button)
{
    // A kick spends diamonds: only its own box's OK, once.
    if (dialogId == 0 || dialogId != m_kickDialogId) {
        return;
    }
    // Cleared before the button is read, so Cancel also ends the box and a repeated answer with
    // the same id is ignored.
    m_kickDialogId = 0;
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    OPKillMember request;
    request.set_targetpplayerid(m_kickTarget);
    CNetworkCenter::getInstance()->send(kKickRequest, &request, true, false);
}

void CRegimentWarMember::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    leaveScene(this);
}

void CRegimentWarMember::_onClickFresh(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Answered by kRefreshReply, which doWithNetworkData handles like the list reply.
    OPRefreshTeam request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kRefreshRequest, &request, true, false);
}

// ---- the member table ----

CCSize CRegimentWarMember::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row has the same fixed size, 580 by 128.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CRegimentWarMember::cellSizeForTable(CCTableView* /*table*/)
{
    // The placeholder's whole size, with the row size as the fallback when posTable was not bound.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

unsigned int CRegimentWarMember::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // The count follows the held list, so it changes only when a reply rewrites m_members.
    return static_cast<unsigned int>(m_members.teammemberinfo_size());
}

CCTableViewCell* CRegimentWarMember::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // An index past the list gets the cell as emptiedTableCell gave it, with no row.
    if (idx >= static_cast<unsigned int>(m_members.teammemberinfo_size())) {
        return cell;
    }
    // Each call builds a new row from the factory; if the result is not a member row the cell
    // stays empty.
    auto* row = dynamic_cast<CRegimentWarMemberContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_REGIMENT_WAR_TEAM_CONTENT, nullptr, nullptr));
    if (row != nullptr) {
        row->setContent(m_members.teammemberinfo(static_cast<int>(idx)), this);
        // Placed at the cell's origin, matching the fixed row size.
        row->setPosition(CCPoint(0, 0));
        cell->addChild(row);
    }
    return cell;
}

CRegimentWarMemberContent* CRegimentWarMember::rowAt(unsigned int index) const
{
    // Only cells the table holds are found; a missing cell, an empty one or one whose first child
    // is not a member row gives null.
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<CRegimentWarMemberContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- layout ----

SEL_MenuHandler CRegimentWarMember::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRegimentWarMember::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CRegimentWarMember::_onClickClose)},
        {"onClickFresh", cccontrol_selector(CRegimentWarMember::_onClickFresh)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRegimentWarMember::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRegimentWarMember";
    const char* n = pMemberVariableName;
    // Only these three names bind here; any other returns false to the reader.
    return bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "txtFight", n, pNode, m_pccbFight) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable);
}

void CRegimentWarMember::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The popup's buttons take kControlPriority, so they answer before the swallowing handler at
    // kTouchPriority.
    setButtonPrioritiesBelow(this, 2, kControlPriority);
}
