/*
 * Runs the gift popup. On entering it registers for the list and claim replies, builds the table
 * view over the posTable frame and asks the server for the task list. Each reply replaces the
 * process-wide task list, feeds finished task ids to the badge centre, sorts finished tasks first
 * and reloads the table. The table's cells hold reusable CGiftContent rows fed from that list. A
 * row's claim press reaches onClickReward, which remembers the task id so the claim reply can show
 * that task's rewards as floating lines; a targeted touch handler swallows every touch and closes
 * the popup on a touch outside the background.
 */
#include "Gifts/CGiftPopUp.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResTask.h"
#include "Common/ResourceControl.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers and onExit withdraws with this same table, so the registrations always come in
// matching pairs.
const int kReplies[] = {CGiftPopUp::kListReply, CGiftPopUp::kClaimReply};

const ccColor3B kGreen = {0, 255, 0};

enum GiftRewardKind {
    kRewardPlayerAttribute = 1,
    kRewardItem = 3,
    kRewardEquipment = 4,
};

// "获得 " + count + unit: the floating lines keep a blank after "获得".
struct AttributeLine {
    int id;
    const char* unit;
};

// Attribute ids the floating lines can name; an unmatched id leaves the line empty, but the line
// stays in the list.
const AttributeLine kAttributeLines[] = {
    {1001, "钻石"},
    {1002, "金币"},
    {1004, "经验"},
    {1009, "次挑战Boss"},
};

// Items whose ids fall in this inclusive range take their colour from GetEquipChipColor: 9004
// qualifies, 9005 does not, and other items stay green.
const int kFirstChip = 9001;
const int kLastChip = 9004;

} // namespace

// Because the list is static, the last list survives closing and reopening; a new popup shows it
// before its own request is answered.
std::vector<TaskInfo> CGiftPopUp::m_vecTaskInfor;

CGiftPopUp* CGiftPopUp::create()
{
    return createLayoutNode<CGiftPopUp>();
}

CGiftPopUp::~CGiftPopUp()
{
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbExchange);
    releaseLayoutMember(m_pccbHelp);
    releaseLayoutMember(m_pccbNotice);
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pBackGround);
}

// ---- life cycle ----

void CGiftPopUp::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch leads to registerWithTouchDispatcher, which adds the popup as a swallowing
    // targeted handler at -229.
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
    // The table is built before the request goes out, so it already exists, filled from the kept
    // list, when the reply arrives.
    onCreate_cell();
    OPTaskList request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}

void CGiftPopUp::onExit()
{
    CCLayer::onExit();
    // Removes the handler added in registerWithTouchDispatcher; withdrawing the replies stops
    // network data from reaching a popup that has left.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
}

void CGiftPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGiftPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Returns true for every touch, inside or outside, so with swallowing on, nothing under the
    // popup receives touches while it is open.
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        // The dispatcher is still in this call when the popup leaves.
        retain();
        removeFromParentAndCleanup(true);
        // Balances the retain and defers the final release to the autorelease pool, past the end
        // of this call.
        autorelease();
    }
    return true;
}

// ---- buttons ----

void CGiftPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGiftPopUp::onCDchange(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_CD_KEY_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CGiftPopUp::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- claims and lists ----

void CGiftPopUp::onClickReward(int taskId)
{
    // The claim reply finds its task only through this field, so the field holds the most recent
    // task claimed.
    m_nClaimedTaskId = taskId;
    OPTaskReward request;
    request.set_taskid(taskId);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

void CGiftPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kListReply) {
        OPTaskListRet reply;
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            // A cut list would drop tasks and switch the badge off for them: keep the last one.
            return;
        }
        _updateTaskList(reply.taskinfos());
    } else if (commandId == kClaimReply) {
        // The badge removal and floating lines come before the body is parsed, so they run even
        // when the body is damaged; only the list refresh needs a whole body.
        if (const TASK_INFOR* task = CResourceControl::getInstance()->getResTask()->getTask(m_nClaimedTaskId)) {
            CBubbleCenter::getInstance()->removeGiftID(task->id);
            _showReward(*task);
        }
        OPTaskRewardRet reply;
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            return;
        }
        _updateTaskList(reply.taskinfos());
    }
}

void CGiftPopUp::_updateTaskList(const google::protobuf::RepeatedPtrField<TaskInfo>& tasks)
{
    // Replaces the whole list; an empty reply empties both the list and the table.
    m_vecTaskInfor.assign(tasks.begin(), tasks.end());
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    // Finished ids are only ever added here. The badge centre's gift ids are cleared only when no
    // task in the list is finished and the bubble is showing; for example, statuses 1, 0, 1 add
    // two ids and clear nothing.
    bool finished = false;
    for (const TaskInfo& task : m_vecTaskInfor) {
        if (task.status() == 1) {
            badges->addGiftID(task.taskid());
            finished = true;
        }
    }
    if (!finished && badges->isGiftBubbleVisible()) {
        badges->clearGiftID();
    }
    // Sent after every list, whether or not any id changed.
    CNotificationCenter::getInstance()->notify(NOTIFY_GIFT_BUBBLE, nullptr);
    // Stable descending sort on status: statuses 0, 1, 0, 1 in server order become the two 1s and
    // then the two 0s, each pair kept in server order.
    std::stable_sort(m_vecTaskInfor.begin(), m_vecTaskInfor.end(),
                     [](const TaskInfo& a, const TaskInfo& b) { return a.status() > b.status(); });
    // The table is null when the popup has no table frame; the list is still kept for later.
    if (m_pTableView != nullptr) {
        m_pTableView->reloadData();
    }
}

std::vector<CGiftPopUp::RewardLine> CGiftPopUp::rewardLines(const TASK_INFOR& task)
{
    std::vector<RewardLine> lines;
    CResourceControl* tables = CResourceControl::getInstance();
    for (const TASK_REWARD_INFOR& reward : task.rewardInfo) {
        // Green is the default colour, and every reward yields exactly one line, empty when the
        // tables cannot name it.
        RewardLine line(std::string(), kGreen);
        switch (reward.type / 10000) {
        case kRewardPlayerAttribute:
            for (const AttributeLine& row : kAttributeLines) {
                if (row.id == reward.id) {
                    // Unlike the row markup, a blank follows the first word: id 1001 with count 20
                    // gives "获得 20" followed by the unit.
                    line.first = "获得 " + std::to_string(reward.count) + row.unit;
                }
            }
            break;
        case kRewardItem:
            if (const ITEM_INFOR* item = tables->getResItem()->getItem(reward.id)) {
                line.first = FormatString("%s*%d", item->name.c_str(), reward.count);
                if (reward.id >= kFirstChip && reward.id <= kLastChip) {
                    line.second = GetEquipChipColor(reward.id, kGreen);
                }
            }
            break;
        case kRewardEquipment:
            if (const EQUIPMENT* piece = tables->getResEquipment()->getEquitment(reward.id)) {
                // Equipment lines keep the default green whatever the piece's quality.
                line.first = piece->name;
            }
            break;
        default:
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

void CGiftPopUp::_showReward(const TASK_INFOR& task)
{
    // If creation fails, no lines are shown; the claim reply still goes on to refresh the list.
    CTextOverLapped* burst = CTextOverLapped::create();
    if (burst == nullptr) {
        return;
    }
    for (const RewardLine& line : rewardLines(task)) {
        burst->addText(line.first, line.second);
    }
    burst->display(true);
}

// ---- the table ----

void CGiftPopUp::onCreate_cell()
{
    // On re-entry the table already exists, so it is only refilled from the current list.
    if (m_pTableView != nullptr) {
        m_pTableView->reloadData();
        return;
    }
    // The table needs the frame's parent because it is added as the frame's sibling and takes the
    // frame's position and size.
    if (m_pccbPosTable == nullptr || m_pccbPosTable->getParent() == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_pccbPosTable->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setPosition(m_pccbPosTable->getPosition());
    table->setDelegate(this);
    // Turning the fill order refills the rows already made.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setBounceable(true);
    // Uses the same -230 as the buttons, ahead of the popup's own -229 handler, so the table can
    // still scroll.
    table->setTouchPriority(kControlPriority);
    m_pccbPosTable->getParent()->addChild(table);
    m_pTableView = table;
}

unsigned int CGiftPopUp::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // The row count follows the shared list, which reloadData reads again after each reply.
    return static_cast<unsigned int>(m_vecTaskInfor.size());
}

CCSize CGiftPopUp::cellSizeForTable(CCTableView* /*table*/)
{
    // Uses the frame's size when it is bound, else the fixed 500 by 125 that is also returned for
    // each index.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCSize CGiftPopUp::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CGiftPopUp::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A dequeued cell keeps its row under kRowTag, so reuse only refills it; a new cell, or one
    // without that child, gets a fresh row from the layout factory.
    CCTableViewCell* cell = table->dequeueCell();
    CGiftContent* row = nullptr;
    if (cell != nullptr) {
        row = dynamic_cast<CGiftContent*>(cell->getChildByTag(kRowTag));
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    if (row == nullptr) {
        row = dynamic_cast<CGiftContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_GIFT_CONTENT, nullptr, nullptr));
        if (row == nullptr) {
            // A failed row still returns a cell, an empty one, so the table always receives a
            // cell.
            return cell;
        }
        row->setTag(kRowTag);
        row->setPosition(CCPoint(0, 0));
        cell->addChild(row);
    }
    // The guard leaves a reused row showing its old task if the index runs past the list.
    if (idx < m_vecTaskInfor.size()) {
        // The popup is the delegate of every row, so claims from any row arrive at onClickReward.
        row->setInfor(m_vecTaskInfor[idx], this);
    }
    return cell;
}

CGiftContent* CGiftPopUp::rowAt(unsigned int index) const
{
    if (m_pTableView == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pTableView->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CGiftContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void CGiftPopUp::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CGiftPopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CGiftPopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CGiftPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGiftPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The layout's "onClickHelp" resolves to _onClickHelp; names outside these three give null.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CGiftPopUp::onClose)},
        {"onCDchange", cccontrol_selector(CGiftPopUp::onCDchange)},
        {"onClickHelp", cccontrol_selector(CGiftPopUp::_onClickHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGiftPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGiftPopUp";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnExchange", n, pNode, m_pccbExchange) ||
           bindLayoutMember(page, "btnHelp", n, pNode, m_pccbHelp) ||
           bindLayoutMember(page, "notice", n, pNode, m_pccbNotice) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "background", n, pNode, m_pBackGround);
}

void CGiftPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The three buttons share the table's -230, so they answer before the popup's swallowing
    // handler at -229.
    for (CCControlButton* button : {m_pccbExchange, m_pccbClose, m_pccbHelp}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
