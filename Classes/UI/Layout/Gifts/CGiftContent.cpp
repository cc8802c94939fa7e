/*
 * Fills one gift task row. setInfor looks the task up in the task table, writes the title and the
 * reward markup, and then shows either the claim button or the unfinished label according to the
 * task's status. The rich label for rewards is made once, in onNodeLoaded, and placed over the
 * posContent frame in that frame's parent. setInfor only writes text into that label after loading
 * has made it. The layout reader binds the members and the claim selector, and a press on the
 * button passes the stored task id to the delegate. titleOf and rewardMarkup are static and read
 * only the shared tables.
 */
#include "Gifts/CGiftContent.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResMap.h"
#include "Common/ResMonster.h"
#include "Common/ResTask.h"
#include "Common/ResourceControl.h"

#include "Task.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Values of TASK_INFOR::type that titleOf knows; any other type gives an empty title.
enum TaskType {
    UP_LEVEL = 1001,
    OPEN_SERVER = 1002,
    SIGN_LOGIN = 1003,
    FINGT_BOSS = 1004,
    RECHARGE = 1005,
};

// A reward's kind is its type divided by 10000 in integer division: a type of 30002 gives 3, an
// item, and 45000 gives 4, equipment; kinds not listed here give empty text.
enum RewardKind {
    kPlayerAttribute = 1,
    kItem = 3,
    kEquipment = 4,
};

// "获得" + count + unit: the markup's runs carry no blank after "获得".
struct AttributeText {
    int id;
    const char* unit;
    ccColor3B colour;
};

// Player attributes that rewardText can name, matched by reward id; an id missing from this table
// gives empty text in white.
const AttributeText kAttributes[] = {
    {1001, "钻石", {255, 234, 0}},
    {1002, "金币", {217, 225, 234}},
    {1004, "经验", {255, 255, 255}},
    {1009, "次挑战Boss", {255, 102, 102}},
};

const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kItemColour = {255, 102, 255};
const ccColor3B kArtifactColour = {255, 0, 0};

// The words of one reward and their colour; empty words for what the tables cannot name.
std::string rewardText(const TASK_REWARD_INFOR& reward, ccColor3B& colour)
{
    // White is set first so that every path returning empty text still leaves the caller a set
    // colour.
    colour = kWhite;
    CResourceControl* tables = CResourceControl::getInstance();
    switch (reward.type / 10000) {
    case kPlayerAttribute:
        for (const AttributeText& row : kAttributes) {
            if (row.id == reward.id) {
                colour = row.colour;
                // For example, id 1002 with count 500 gives "获得500" followed directly by that
                // row's unit, in that row's colour.
                return "获得" + std::to_string(reward.count) + row.unit;
            }
        }
        return std::string();
    case kItem:
        if (const ITEM_INFOR* item = tables->getResItem()->getItem(reward.id)) {
            colour = kItemColour;
            return FormatString("%s*%d", item->name.c_str(), reward.count);
        }
        return std::string();
    case kEquipment:
        if (const EQUIPMENT* piece = tables->getResEquipment()->getEquitment(reward.id)) {
            // Equipment with any godly attribute takes the artifact colour whatever its quality;
            // otherwise the colour comes from its quality.
            colour = piece->godlyAttr.empty() ? GetEquipmentColor(piece->quality) : kArtifactColour;
            return piece->name;
        }
        return std::string();
    default:
        return std::string();
    }
}

} // namespace

CGiftContent* CGiftContent::create()
{
    return createLayoutNode<CGiftContent>();
}

CGiftContent::~CGiftContent()
{
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbTitle);
    releaseLayoutMember(m_pccbStatus);
    releaseLayoutMember(m_pccbPosContent);
    releaseLayoutMember(m_pccbReward);
}

// ---- content ----

void CGiftContent::setInfor(const TaskInfo& task, CGiftContentDelegate* delegate)
{
    // Delegate and id are stored before the table lookup, so even for a task the table lacks, a
    // later button press reports this task id.
    m_pDelegate = delegate;
    m_nTaskId = task.taskid();
    const TASK_INFOR* record = CResourceControl::getInstance()->getResTask()->getTask(m_nTaskId);
    if (record == nullptr) {
        return;
    }
    _setTitle(*record);
    _setContent(*record);
    // Only status 1 counts as finished; every other value hides the button and shows the
    // unfinished label.
    const bool finished = task.status() == 1;
    setVisibleIf(m_pccbReward, finished);
    if (m_pccbStatus != nullptr) {
        m_pccbStatus->setVisible(!finished);
        if (!finished) {
            m_pccbStatus->setString(kUnfinished);
        }
    }
}

std::string CGiftContent::titleOf(const TASK_INFOR& task)
{
    switch (task.type) {
    case UP_LEVEL:
        return FormatString("玩家等级达到%d级奖励", task.limit);
    case OPEN_SERVER:
        // The same limit fills both places, so a limit of 3 reads as day 3 twice.
        return FormatString("开服%d天奖励(第%d天)", task.limit, task.limit);
    case SIGN_LOGIN:
        return FormatString("连续签到%d天奖励(第%d天)", task.limit, task.limit);
    case FINGT_BOSS: {
        CResourceControl* tables = CResourceControl::getInstance();
        // For a boss task the limit is a map id, and the map's bossId names the monster; a missing
        // map or monster gives an empty title.
        const ST_MapInfo* map = tables->getResMap()->getMapInfo(task.limit);
        const MONSTER_INFOR* boss = map != nullptr ? tables->getResMonster()->getMonster(map->bossId) : nullptr;
        return boss != nullptr ? FormatString("击败%sBoss奖励", boss->name.c_str()) : std::string();
    }
    case RECHARGE:
        return FormatString("充%d钻石返利", task.limit);
    default:
        return std::string();
    }
}

std::string CGiftContent::rewardMarkup(const TASK_INFOR& task)
{
    std::string markup = "<html>";
    int n = 0;
    for (const TASK_REWARD_INFOR& reward : task.rewardInfo) {
        ++n;
        // rewardText sets the colour itself, and a reward it cannot name still adds an empty font
        // run and still counts toward the pairing.
        ccColor3B colour = kWhite;
        std::string text = rewardText(reward, colour);
        // Odd entries open a line and even ones follow after two spaces: with three rewards, the
        // first starts the text, the second joins it, and the third comes after two breaks, one
        // blank line below.
        if (n % 2 == 1) {
            if (n > 1) {
                markup += "<br/><br/>";
            }
        } else {
            text = "  " + text;
        }
        // Table names are content and markup by design; nothing a player wrote reaches here.
        markup += "<font face=\"Font_20\" color=\"" + ColorToHtmlString(colour) + "\">" + text + "</font>";
    }
    markup += "</html>";
    return markup;
}

void CGiftContent::_setTitle(const TASK_INFOR& task)
{
    if (m_pccbTitle != nullptr) {
        m_pccbTitle->setString(titleOf(task).c_str());
    }
}

void CGiftContent::_setContent(const TASK_INFOR& task)
{
    // Null until _createHtmlContent has run after layout loading; until then the rewards are not
    // shown anywhere.
    if (m_pHtmlContent != nullptr) {
        m_pHtmlContent->setString(rewardMarkup(task).c_str());
    }
}

void CGiftContent::_createHtmlContent()
{
    // Runs at most once per row, and only when the frame is bound and in a tree, because the label
    // goes into the frame's parent rather than into the frame.
    if (m_pHtmlContent != nullptr || m_pccbPosContent == nullptr || m_pccbPosContent->getParent() == nullptr) {
        return;
    }
    CCHTMLLabel* label = CCHTMLLabel::createWithString("", m_pccbPosContent->getContentSize(), "default");
    if (label == nullptr) {
        return;
    }
    // The same anchor and position in the same parent, with the frame's size as the label's box,
    // make the label cover the frame exactly.
    label->setAnchorPoint(m_pccbPosContent->getAnchorPoint());
    label->setPosition(m_pccbPosContent->getPosition());
    m_pccbPosContent->getParent()->addChild(label);
    m_pHtmlContent = label;
}

void CGiftContent::_onClickReward(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The id is the one from the last setInfor, or 0 before any call.
    if (m_pDelegate != nullptr) {
        m_pDelegate->onClickReward(m_nTaskId);
    }
}

// ---- layout ----

SEL_MenuHandler CGiftContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGiftContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors asked for this row resolve, and "onClickReward" is the one name mapped.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickReward", cccontrol_selector(CGiftContent::_onClickReward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGiftContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGiftContent";
    const char* n = pMemberVariableName;
    // The chain stops at the first binding whose name matches; an unlisted name returns false.
    return bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "title", n, pNode, m_pccbTitle) ||
           bindLayoutMember(page, "status", n, pNode, m_pccbStatus) ||
           bindLayoutMember(page, "posContent", n, pNode, m_pccbPosContent) ||
           bindLayoutMember(page, "btnReward", n, pNode, m_pccbReward);
}

void CGiftContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both stay hidden until setInfor picks the one the task's status calls for.
    setVisibleIf(m_pccbReward, false);
    setVisibleIf(m_pccbStatus, false);
    if (m_pccbReward != nullptr) {
        // -230 is below the popup's -229, so the button gets touches before the popup's swallowing
        // handler.
        m_pccbReward->setTouchPriority(kButtonPriority);
    }
    _createHtmlContent();
}
