/*
 * Shows one job's skills in a popup. importData must come first, because onEnter reads everything
 * from the copied m_data: the job, its points, the description pointer and the skill order.
 * onEnter then loads the skill table, fills the title, point, requirement and attribute labels,
 * and last builds a vertical table whose rows are COccupationSkillContent cards. The popup claims
 * every touch at kTouchPriority, and a touch that starts outside the background closes it. onExit
 * removes the dispatcher registration that registerWithTouchDispatcher made.
 */
#include "Job/COccupationSkillPopup.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "Job/COccupationSkillContent.h"
#include "Job/SkillIconView.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Same value as COccupationPage::kFirstHighJob: jobs from 11 up are high-tier.
constexpr int kFirstHighJob = 11;

std::string jobName(int job)
{
    return CDataCenter::getInstance()->getChineseCenter()->roleJob(job);
}

} // namespace

COccupationSkillPopup* COccupationSkillPopup::create()
{
    return createLayoutNode<COccupationSkillPopup>();
}

COccupationSkillPopup::~COccupationSkillPopup()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_scrolView);
    releaseLayoutMember(m_surPoint);
    releaseLayoutMember(m_nowPoint);
    releaseLayoutMember(m_saveBut);
}

// Jobs 1 to 4 map to 1; from 5 up, each odd job and the even job after it share a parent, e.g. 5
// and 6 give 2, 7 and 8 give 3, 21 and 22 give 10.
int COccupationSkillPopup::parentJob(int job)
{
    if (job < 5) {
        return 1;
    }
    return job % 2 != 0 ? (job - 1) / 2 : (job - 2) / 2;
}

void COccupationSkillPopup::importData(void* data)
{
    // A null argument keeps the previous data. Otherwise the struct is copied, so the caller's
    // copy need not outlive the call, but the jobDes pointer inside it is still shared.
    if (data != nullptr) {
        m_data = *static_cast<const _jobPointView*>(data);
    }
}

// ---- life cycle ----

void COccupationSkillPopup::onEnter()
{
    CCLayer::onEnter();
    // On a running layer this makes the engine call registerWithTouchDispatcher below.
    setTouchEnabled(true);
    m_jobDes = m_data.jobDes;
    m_orderMap = m_data.skillOrder;
    m_skillMap = CResourceControl::getInstance()->getResSkill()->getSkillMapList();
    _skillName();
    _myJobPoint();
    // The labels come before the table, and the table comes last because its cells read m_orderMap
    // and m_skillMap, which are filled just above.
    _occupationSkillView(parentJob(m_data.job));
    onCreate_cell();
}

void COccupationSkillPopup::onExit()
{
    // Registration went straight to the dispatcher, so it is removed here, before the base exit.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

void COccupationSkillPopup::registerWithTouchDispatcher()
{
    // Swallowing is on: a touch this popup claims never reaches layers with a higher priority
    // value.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool COccupationSkillPopup::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Returns true either way, so a touch inside the background is also claimed and swallowed.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        leaveScene(this);
    }
    return true;
}

void COccupationSkillPopup::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    leaveScene(this);
}

CCLabelTTF* COccupationSkillPopup::labelAt(int holderTag, int tag)
{
    CCNode* holder = getChildByTag(holderTag);
    // Returns null when the holder is missing or the child is not a label.
    return holder != nullptr ? dynamic_cast<CCLabelTTF*>(holder->getChildByTag(tag)) : nullptr;
}

void COccupationSkillPopup::_skillName()
{
    const std::string name = jobName(m_data.job);
    // A job at point 5 reads "<name> Lv5" from job 11 up and "<name> Lv5/10" below it.
    setLabelText(labelAt(kTitleHolderTag, kTitleTag), m_data.job >= kFirstHighJob
                                                          ? FormatString("%s Lv%d", name.c_str(), m_data.point)
                                                          : FormatString("%s Lv%d/10", name.c_str(), m_data.point));
}

void COccupationSkillPopup::_myJobPoint()
{
    setLabelText(m_surPoint, FormatString("剩余技能点：%d", m_data.surplus));
    setLabelText(m_nowPoint, FormatString("%s等级：%d", jobName(m_data.job).c_str(), m_data.point));
}

void COccupationSkillPopup::_occupationSkillView(int parent)
{
    // Job 1 asks for its own level 0; any other job asks for level 10 of its parent, e.g. job 7
    // needs job 3 at 10.
    if (m_data.job == 1) {
        setLabelText(labelAt(kJobBlockTag, kRequirementTag), FormatString("需要%s0级", jobName(1).c_str()));
    } else {
        setLabelText(labelAt(kJobBlockTag, kRequirementTag), FormatString("需要%s10级", jobName(parent).c_str()));
    }
    // Without a description the requirement line is still set, and the attribute and description
    // labels keep their layout text.
    if (m_jobDes == nullptr) {
        return;
    }
    setLabelText(labelAt(kJobBlockTag, kAttributesTag),
                 FormatString(" +%d\n +%d\n +%d\n +%d", m_jobDes->strenght, m_jobDes->dexerity, m_jobDes->constitution,
                              m_jobDes->endurance));
    setLabelText(labelAt(kJobBlockTag, kDescriptionTag), FormatString("%s", m_jobDes->describe.c_str()));
}

void COccupationSkillPopup::onCreate_cell()
{
    CCNode* holder = getChildByTag(kListHolderTag);
    // A non-null m_tableView means the table is already built, so entering again adds no second
    // table.
    if (m_scrolView == nullptr || holder == nullptr || m_tableView != nullptr) {
        return;
    }
    // The table takes the size of the scroll view node and is moved 10 and 9 points off that
    // node's position.
    CCTableView* table = CCTableView::create(this, m_scrolView->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setPosition(m_scrolView->getPosition() + CCPoint(10, 9));
    table->setDelegate(this);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setTag(kListTag);
    table->setBounceable(true);
    table->setTouchPriority(kListPriority);
    m_tableView = table;
    holder->addChild(table);
}

// ---- the list ----

unsigned int COccupationSkillPopup::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // One row per entry of the skill order map.
    return static_cast<unsigned int>(m_orderMap.size());
}

CCSize COccupationSkillPopup::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row has the same fixed size; cellSizeForTable below gives the whole scroll view size
    // instead, or zero when there is none.
    return CCSize(kRowWidth, kRowHeight);
}

CCSize COccupationSkillPopup::cellSizeForTable(CCTableView* /*table*/)
{
    return m_scrolView != nullptr ? m_scrolView->getContentSize() : CCSize(0, 0);
}

CCTableViewCell* COccupationSkillPopup::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptyTableCell(table);
    cell->setContentSize(CCSize(kRowWidth, kRowHeight));
    // Rows count from 0 but order keys from 1: row 0 reads key 1. A missing key looks up skill id
    // 0, and a skill not in the table gives an empty cell.
    const auto order = m_orderMap.find(static_cast<int>(idx) + 1);
    const auto skill = m_skillMap.find(order != m_orderMap.end() ? order->second : 0);
    if (skill == m_skillMap.end()) {
        return cell;
    }
    // A new card is built from the layout factory each time a row is asked for.
    auto* card =
        dynamic_cast<COccupationSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_OCCUPATION_SKILL_CONTENT));
    if (card != nullptr) {
        cell->addChild(card);
        // The card is added to the cell before it is filled.
        card->setInfo(m_data.job, skill->second, m_data.point);
        card->setTag(kCardTag);
    }
    return cell;
}

// Tapping a row does nothing; the rows are only for reading.
void COccupationSkillPopup::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void COccupationSkillPopup::scrollViewDidScroll(CCScrollView* /*view*/) {}

void COccupationSkillPopup::scrollViewDidZoom(CCScrollView* /*view*/) {}

void COccupationSkillPopup::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

// ---- layout ----

SEL_MenuHandler COccupationSkillPopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler COccupationSkillPopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Static table: onClose is the only control handler the layout can bind by name.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(COccupationSkillPopup::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool COccupationSkillPopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "COccupationSkillPopup";
    // The first matching name binds its node and ends the search.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scrolView", pMemberVariableName, pNode, m_scrolView) ||
           bindLayoutMember(page, "surPoint", pMemberVariableName, pNode, m_surPoint) ||
           bindLayoutMember(page, "nowPoint", pMemberVariableName, pNode, m_nowPoint) ||
           bindLayoutMember(page, "saveBut", pMemberVariableName, pNode, m_saveBut);
}

void COccupationSkillPopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}
