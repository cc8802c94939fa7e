/*
 * The job page keeps a working copy of the saved job points, lets the player add points one at a
 * time to one chosen job, and then saves that job to the server, cancels, or washes every point.
 * onEnter copies the surplus and the map out of the shared store, picks a focus job with focusJob,
 * shows it through _jobContentView and hands the map to the tree (COccupationContent) through
 * _myJobPoint. Taps on the tree come back through onContentCallBack, which either chooses the job
 * to edit, adds a point through onUp, or refuses with a toast. Save and wash replies arrive in
 * doWithNetworkData, rewrite the working map, and _afterReply writes it back to the store and
 * redraws. m_pendingPoint, m_spentPoint, m_editJob, m_isSaved and m_isEditJobChosen together
 * describe the unsaved edit, and a bottom-banner tap is vetoed through onJobPointCallBack while
 * points are pending.
 */
#include "Job/COccupationPage.h"

#include "CCBFactory.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/EquipmentWearEffect.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "Job/COccupationSkillPopup.h"
#include "Main/CMainScene.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResSecJob.h"
#include "Common/ResSkill.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Player.pb.h"
#include "Props.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "pb/ParseBody.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace engine;
using namespace engine::extension;

namespace {

// Registered in onEnter and withdrawn in onExit; doWithNetworkData splits them between _onSaved
// and _onWashed.
const int kReplies[] = {COccupationPage::kWashDiamondReply, COccupationPage::kSaveReply,
                        COccupationPage::kWashItemReply};
// Handled by notifyEvent while the page is entered.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ATTR_CHANGED, NOTIFY_ROLE_LEVEL_CHANGED};

// Alpha of the black mask behind the skill card, on the 0 to 255 scale of ccc4.
constexpr int kMaskAlpha = 130;
// _butAction pulses a button up to this scale and back, each half taking kPulseSeconds, forever.
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.3f;
constexpr float kToastSeconds = 1.0f;

// The store holds only what was saved: onEnter reads it, and only _afterReply writes it.
CJobPointData* jobStore()
{
    return CDataCenter::getInstance()->getJobPointData();
}

std::string occupationPageJobName(int job)
{
    return CDataCenter::getInstance()->getChineseCenter()->roleJob(job);
}

const SEC_JOB* occupationPageJobRecord(int job)
{
    return CResourceControl::getInstance()->getResSecJob()->getSecJobInfo(job);
}

void floatText(const char* text, ccColor3B colour)
{
    // If the overlay cannot be created, the text is simply not shown.
    if (CTextOverLapped* texts = CTextOverLapped::create()) {
        texts->addText(text, colour);
        texts->display(true);
    }
}

// The first id of `stage` (table order) whose parent holds exactly `full` points and which itself
// is absent, or below `full` when `belowFullToo`; 0 for none.
int nextOfStage(const std::map<int, int>& jobPoints, int stage, int full, bool belowFullToo)
{
    // Ids are tried in table order and the first match wins. Example with full 10: a child at 7
    // points whose parent has 10 is returned when belowFullToo is true and skipped when it is
    // false; an absent child with a full parent is returned either way.
    const std::vector<int> ids = CResourceControl::getInstance()->getResSecJob()->getSecJobId(stage);
    for (int id : ids) {
        const SEC_JOB* record = occupationPageJobRecord(id);
        // A job with no record is treated like one whose parent is missing, so it is never picked.
        const auto parent = record != nullptr ? jobPoints.find(record->preJobid) : jobPoints.end();
        if (parent == jobPoints.end() || parent->second != full) {
            continue;
        }
        const auto own = jobPoints.find(id);
        if (own == jobPoints.end() || (belowFullToo && own->second < full)) {
            return id;
        }
    }
    return 0;
}

} // namespace

COccupationPage* COccupationPage::create()
{
    return createLayoutNode<COccupationPage>();
}

COccupationPage::~COccupationPage()
{
    // Releases each node bound in onAssignCCBMemberVariable; m_content and m_banner are not
    // released here.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_ScrollView);
    releaseLayoutMember(m_surplusPoint);
    releaseLayoutMember(m_scrollViewNode);
    releaseLayoutMember(m_button1);
    releaseLayoutMember(m_pointChange);
    releaseLayoutMember(m_jobAttr);
    releaseLayoutMember(m_roleJob);
    releaseLayoutMember(m_jobPointUp);
    releaseLayoutMember(m_skillIconNode);
    releaseLayoutMember(m_skillViewbut);
    releaseLayoutMember(m_jPSaveBut);
}

// ---- the focus job ----

int COccupationPage::focusJob(const std::map<int, int>& jobPoints)
{
    // An empty map (after a wash) shows job 1.
    if (jobPoints.empty()) {
        return 1;
    }
    // With fewer than five jobs, the job with the highest id decides. It is shown while below its
    // record's maxpoint. A full middle job points to 2 * id + 1, e.g. {1:10} gives 3 and {1:10,
    // 2:10} gives 5. A full high job gives 3 if job 2 is owned, else 2.
    if (jobPoints.size() < 5) {
        const auto& [highest, points] = *jobPoints.rbegin();
        const SEC_JOB* record = occupationPageJobRecord(highest);
        if (record == nullptr || points < record->maxpoint) {
            return highest;
        }
        if (highest < kFirstHighJob) {
            return 2 * highest + 1;
        }
        return jobPoints.count(2) != 0 ? 3 : 2;
    }
    // With five or more jobs the highest id is the default. The loop walks ids in ascending order,
    // so the lowest-id job below 11 that has fewer than 10 points is returned first.
    int choice = jobPoints.rbegin()->first;
    int highJobs = 0;
    int bestHighPoints = 0;
    int fullMiddleJobs = 0;
    for (const auto& [job, points] : jobPoints) {
        if (job < kFirstHighJob && points < kMiddleMaxPoint) {
            // The job still being filled is the one to show.
            return job;
        }
        // Every job from 5 to 10 that reaches this line is full, because the check above returned
        // otherwise. Among high jobs the one with the most points wins; the first one is always
        // taken, and on a tie the lower id stays.
        if (job >= 5 && job < kFirstHighJob) {
            ++fullMiddleJobs;
        } else if (job >= kFirstHighJob) {
            if (highJobs == 0 || points > bestHighPoints) {
                bestHighPoints = points;
                choice = job;
            }
            ++highJobs;
        }
    }
    // With under two high jobs, the best of them at kPartTimePoint or more, and under two full
    // middle jobs, a stage-2 job that has a full parent and is absent or unfinished is shown.
    // Otherwise, unless there are exactly two high jobs, an absent stage-3 job with a full parent
    // is shown. If nothing matches, the choice above stays.
    if (highJobs < 2 && bestHighPoints >= kPartTimePoint && fullMiddleJobs < 2) {
        if (const int next = nextOfStage(jobPoints, 2, kMiddleMaxPoint, true)) {
            choice = next;
        }
    } else if (highJobs != 2) {
        if (const int next = nextOfStage(jobPoints, 3, kMiddleMaxPoint, false)) {
            choice = next;
        }
    }
    return choice;
}

int COccupationPage::_pointsOf(int job) const
{
    // A job absent from the working map reads as 0 points.
    const auto found = m_jobPointMap.find(job);
    return found != m_jobPointMap.end() ? found->second : 0;
}

// ---- life cycle ----

void COccupationPage::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // At one priority the latest registration is asked first, and the tree's buttons registered
    // after the list: the list registers again, so that it sees a touch that begins on a job and
    // a drag from there scrolls the tree.
    if (m_ScrollView != nullptr) {
        m_ScrollView->setTouchEnabled(false);
        m_ScrollView->setTouchEnabled(true);
    }
    m_listDragged = false;
    // Paired with the withdraw calls in onExit.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // The view is zeroed, then _attrValue(false) below refills it; notifyEvent later passes true
    // and reads the change.
    m_attrView.attrRoleZero();
    // Whatever was pending when the page last left is gone: the store holds what was saved.
    m_pendingPoint = 0;
    m_spentPoint = 0;
    m_isSaved = true;
    m_isEditJobChosen = false;
    m_pendingBannerNode = nullptr;
    _buttonView(true);

    CJobPointData* store = jobStore();
    m_surplusCount = store->getSurPoint();
    setLabelText(m_surplusPoint, FormatString("%d", m_surplusCount));
    // A copy: points added on this page touch the store only through _afterReply.
    m_jobPointMap = *store->getJobPointMap();
    // Up is live only while at least one point is left to spend.
    _buttonUpView(m_surplusCount >= 1);
    m_selectJob = focusJob(m_jobPointMap);
    // The edit job starts as the shown job, so a first Up adds to what is on screen.
    m_editJob = m_selectJob;
    _attrValue(false);
    // Must be set before _jobContentView: the tree's _jobAction reports the marked node through
    // jobPointPosition, which scrolls only while this flag is set and then clears it.
    m_jpView = true;
    _jobContentView(m_selectJob);
    // Runs after the job is shown; the tree keeps its own copy of the map.
    _myJobPoint(m_jobPointMap);
    if (m_banner != nullptr) {
        // Armed here rather than at load: a page that never enters never vetoes, and onExit
        // disarms it.
        m_banner->setCallback(this);
        m_banner->setTouchPriority(kButtonPriority);
    }
}

void COccupationPage::onExit()
{
    // Drops the targeted delegate added in registerWithTouchDispatcher.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    if (m_banner != nullptr) {
        m_banner->cleanDelegete();
    }
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    CMessageBox::detachDelegate(this);
    // The skill card and its mask belong to this page.
    _removeSkillDetail();
    CCLayer::onExit();
}

void COccupationPage::registerWithTouchDispatcher()
{
    // Registered as swallowing, so each touch that ccTouchBegan claims goes no further.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// The page takes every touch outside the list area: its top-left corner is its position.
bool COccupationPage::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Without the list node or its parent, every touch is claimed.
    if (m_scrollViewNode == nullptr || m_scrollViewNode->getParent() == nullptr) {
        return true;
    }
    const CCPoint at = m_scrollViewNode->getParent()->convertTouchToNodeSpace(pTouch);
    const CCPoint corner = m_scrollViewNode->getPosition();
    const CCSize size = m_scrollViewNode->getContentSize();
    // Example: a corner at (10, 400) and a size of 300 by 200 cover y from 200 to 400, so a touch
    // at (50, 250) is inside, is not claimed, and reaches the list.
    const bool inside =
        at.x >= corner.x && at.x <= corner.x + size.width && at.y >= corner.y - size.height && at.y <= corner.y;
    return !inside;
}

// ---- showing a job ----

void COccupationPage::_jobContentView(int job)
{
    if (m_content != nullptr) {
        // The tree moves its marker first and calls jobPointPosition back during this call.
        m_content->_jobAction(job);
    }
    // The Up guard reads this: it must be the shown job's even when the job has no description.
    m_selectJobPoint = _pointsOf(m_selectJob);
    // With no description the stat label, skill order and icon grid keep the previous job's
    // content; only m_selectJobPoint is refreshed above.
    m_jobDes = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(job);
    if (m_jobDes == nullptr) {
        return;
    }
    // The four stat bonuses, one per line.
    setLabelText(m_jobAttr, FormatString(" +%d\n +%d\n +%d\n +%d", m_jobDes->strenght, m_jobDes->dexerity,
                                         m_jobDes->constitution, m_jobDes->endurance));
    // Rebuilt for each shown job: skills of this job keyed by order, so the grid meets them in
    // order; if two share an order, the later one visited wins.
    m_skillOrderMap.clear();
    for (const auto& [baseId, skill] : CResourceControl::getInstance()->getResSkill()->getSkillMapList()) {
        if (skill.job == job) {
            m_skillOrderMap[skill.order] = baseId;
        }
    }
    _skillViewPart();
    _roleJobView();
}

void COccupationPage::_roleJobView()
{
    const std::string name = occupationPageJobName(m_selectJob);
    // Middle jobs show a count out of 10, high jobs the bare count. Example: job 3 with 7 points
    // shows "name 7/10".
    setLabelText(m_roleJob, m_selectJob < kFirstHighJob
                                ? FormatString("%s %d/%d", name.c_str(), m_selectJobPoint, kMiddleMaxPoint)
                                : FormatString("%s %d", name.c_str(), m_selectJobPoint));
}

void COccupationPage::_skillViewPart()
{
    m_selectJobPoint = _pointsOf(m_selectJob);
    if (m_skillIconNode == nullptr) {
        return;
    }
    // The old grid is removed by tag first, so only one grid is ever under the node.
    m_skillIconNode->removeChildByTag(kGridTag);
    if (SkillIconView* grid =
            SkillIconView::create(m_skillIconNode, m_selectJob, m_selectJobPoint, m_skillOrderMap, this)) {
        grid->setTag(kGridTag);
        m_skillIconNode->addChild(grid);
    }
}

void COccupationPage::_myJobPoint(std::map<int, int>& jobPoints)
{
    if (m_content != nullptr) {
        // Passes the working surplus and map; onUp and notifyEvent push them the same way.
        m_content->setSkillDropByID(m_surplusCount, jobPoints);
    }
    _skillViewPart();
}

void COccupationPage::_attrValue(bool record)
{
    for (const auto& [id, value] : *CDataCenter::getInstance()->getPlayerDataCenter()->getAttr()) {
        // The record flag goes to every attribute alike.
        m_attrView.attributeValue(id, value, record);
    }
}

// ---- buttons ----

void COccupationPage::_butAction(bool on, CCNode* button)
{
    if (button == nullptr) {
        return;
    }
    // The running pulse is stopped and the scale reset, so calls do not stack and a switched-off
    // button does not stay enlarged.
    button->stopAllActions();
    button->setScale(1.0f);
    if (on) {
        button->runAction(CCRepeatForever::create(CCSequence::createWithTwoActions(
            CCScaleTo::create(kPulseSeconds, kPulseScale), CCScaleTo::create(kPulseSeconds, 1.0f))));
    }
}

void COccupationPage::_buttonUpView(bool on)
{
    if (m_jobPointUp != nullptr) {
        // Enabled state and pulse always change together here.
        m_jobPointUp->setEnabled(on);
    }
    _butAction(on, m_jobPointUp);
}

void COccupationPage::_buttonView(bool saved)
{
    // Saved state shows button1; unsaved state shows the pointChange group and pulses the save
    // button.
    setVisibleIf(m_button1, saved);
    setVisibleIf(m_pointChange, !saved);
    _butAction(!saved, m_jPSaveBut);
}

// ---- adding points ----

void COccupationPage::onUp(bool fromTree)
{
    if (m_banner != nullptr) {
        // Re-armed on each Up so a banner tap is vetoed while points are pending.
        m_banner->setCallback(this);
    }
    // Needs a point left, and a middle job must not sit at exactly kMiddleMaxPoint; high jobs have
    // no cap here.
    if (!((m_selectJob >= kFirstHighJob || m_selectJobPoint != kMiddleMaxPoint) && m_surplusCount != 0)) {
        return;
    }
    // A count the server sent at the top of the range takes no more.
    if (_pointsOf(m_selectJob) == std::numeric_limits<int>::max()) {
        return;
    }
    // Pending and spent move together. Example: three Ups leave pending 3, spent 3, surplus 3
    // lower and the job's entry 3 higher.
    ++m_pendingPoint;
    m_isSaved = false;
    m_editJob = m_selectJob;
    m_spentPoint = m_pendingPoint;
    _buttonView(false);
    // The surplus never drops below 0.
    m_surplusCount = std::max(0, m_surplusCount - 1);
    setLabelText(m_surplusPoint, FormatString("%d", m_surplusCount));
    // operator[] inserts an absent job at 0 first, so a new job enters the map with 1.
    ++m_jobPointMap[m_selectJob];
    if (m_content != nullptr) {
        m_content->setSkillDropByID(m_surplusCount, m_jobPointMap);
    }
    // From the tree, onContentCallBack calls _jobContentView afterwards, which rebuilds the grid,
    // so only the count is refreshed here.
    if (fromTree) {
        m_selectJobPoint = _pointsOf(m_editJob);
    } else {
        _skillViewPart();
    }
    _roleJobView();
    // Example: job 3 at 9 points takes one more, reaches 10, and Up switches off.
    if (m_surplusCount <= 0 || (m_selectJob < kFirstHighJob && m_selectJobPoint >= kMiddleMaxPoint)) {
        _buttonUpView(false);
    }
}

void COccupationPage::_chooseEditJob(int job, bool clearSaved)
{
    // Chooses the job that later Ups fill without adding a point; clearSaved false leaves
    // m_isSaved as it was.
    m_editJob = job;
    m_spentPoint = 0;
    m_isEditJobChosen = true;
    _buttonUpView(true);
    if (clearSaved) {
        m_isSaved = false;
    }
}

void COccupationPage::onContentCallBack(int job, int surplus, bool lit)
{
    // A finger lifted off a job at the end of a drag adds no point.
    if (m_listDragged) {
        m_listDragged = false;
        return;
    }
    m_selectJob = job;
    // Up starts off, and only the branches below switch it back on.
    _buttonUpView(false);
    const bool inMap = m_jobPointMap.count(job) != 0;
    // An equal size means the working map holds no job that was not saved yet.
    const bool nothingNew = jobStore()->getJobPointMap()->size() == m_jobPointMap.size();
    const char* refusal = "请先保存当前所加的职业点。";
    // With no points left the tap only warns, and only when points were spent on another job.
    if (surplus == 0) {
        if (m_editJob != m_selectJob && m_spentPoint != 0) {
            TSToast::showToast(refusal, kToastSeconds, ccc3(255, 255, 255));
        }
    } else if (inMap && job >= kFirstHighJob) {
        if (m_editJob == job && (nothingNew || m_isEditJobChosen)) {
            _buttonUpView(true);
            onUp(true);
        } else if (m_editJob != job && lit && m_spentPoint == 0 && !m_isEditJobChosen) {
            _chooseEditJob(job, true);
        }
    } else if (inMap) {
        if (m_editJob != job && lit && m_spentPoint == 0 && m_editJob < kFirstHighJob && !m_isEditJobChosen) {
            _chooseEditJob(job, true);
        } else if (m_editJob == job && _pointsOf(job) < kMiddleMaxPoint) {
            _buttonUpView(true);
            if (m_isSaved && !m_isEditJobChosen) {
                _chooseEditJob(job, true);
            } else if (m_isEditJobChosen) {
                onUp(true);
            }
        }
    } else if (lit) {
        if (m_isSaved && !m_isEditJobChosen) {
            _chooseEditJob(job, true);
        } else if (m_editJob == job && m_isEditJobChosen) {
            _buttonUpView(true);
            onUp(true);
        } else if (m_spentPoint == 0 && (nothingNew || m_isEditJobChosen)) {
            // Chosen without clearing m_isSaved, since nothing is spent yet.
            _chooseEditJob(job, false);
        } else {
            TSToast::showToast(refusal, kToastSeconds, ccc3(255, 255, 255));
        }
    }
    // The tapped job is shown even when the tap was refused.
    _jobContentView(job);
}

// ---- the list's scrolling ----

void COccupationPage::jobPointPosition(CCPoint& position)
{
    // Works only once per m_jpView, which onEnter and _afterReply set.
    if (!m_jpView || m_ScrollView == nullptr || m_ScrollView->getParent() == nullptr) {
        return;
    }
    const float height = m_ScrollView->getParent()->getContentSize().height;
    const float y = position.y;
    const float contentHeight = m_contentSize.height;
    // Scrolls only when the node lies above the visible height. Example: height 400, y 650 gives
    // offset 350 and a content offset of -350; with a content height of 1000, y 500 (its half)
    // gives (1000 - 400) / 2 = 300.
    if (y > height) {
        const int offset = y == contentHeight / 2 ? static_cast<int>(std::floor((contentHeight - height) / 2))
                                                  : static_cast<int>(std::floor(y - height + 100));
        m_ScrollView->setContentOffset(CCPoint(0, static_cast<float>(-offset)), false);
    }
    m_jpView = false;
}

void COccupationPage::scrollViewDidScroll(CCScrollView* view)
{
    // Remembered so that the tap the tree reports at the end of a drag is dropped by
    // onContentCallBack.
    m_listDragged = view != nullptr && view->isDragging();
}

void COccupationPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- save, cancel, wash ----

void COccupationPage::_save()
{
    // Nothing pending sends nothing.
    if (m_pendingPoint == 0) {
        return;
    }
    OPAddJobPoint request;
    // One entry: the edit job and the points added since the last save, not its total; local state
    // changes only when _onSaved gets the reply.
    JobPoint* entry = request.add_jobpoint();
    entry->set_job(m_editJob);
    entry->set_point(m_pendingPoint);
    CNetworkCenter::getInstance()->send(kSaveRequest, &request, true, false);
}

void COccupationPage::_cancel()
{
    m_isEditJobChosen = false;
    m_isSaved = true;
    m_tipCount = 0;
    _buttonView(true);
    const auto edited = m_jobPointMap.find(m_editJob);
    if (edited != m_jobPointMap.end()) {
        // The pending points are taken back off the edit job, and an entry that falls below 1 is
        // removed.
        edited->second -= m_pendingPoint;
        // Job 1 keeps its entry even at 0.
        if (m_editJob >= 2 && edited->second < 1) {
            m_jobPointMap.erase(edited);
        }
    }
    // Spent points return to the surplus; spent can be below pending after notifyEvent clamps it.
    m_surplusCount += m_spentPoint;
    setLabelText(m_surplusPoint, FormatString("%d", m_surplusCount));
    m_pendingPoint = 0;
    m_selectJob = focusJob(m_jobPointMap);
    m_editJob = m_selectJob;
    m_spentPoint = 0;
    const auto shown = m_jobPointMap.find(m_editJob);
    if (shown != m_jobPointMap.end()) {
        // An owned job enables Up unless it is a middle job at 10; a job not owned needs a
        // surplus.
        _buttonUpView(m_editJob >= kFirstHighJob || shown->second != kMiddleMaxPoint);
    } else {
        _buttonUpView(m_surplusCount != 0);
    }
    _jobContentView(m_selectJob);
    _myJobPoint(m_jobPointMap);
    if (m_pendingBannerNode != nullptr && m_banner != nullptr) {
        // Cleared and the banner's delegate cleaned before onMenu, so the banner does not ask this
        // page again.
        CCNode* node = m_pendingBannerNode;
        m_pendingBannerNode = nullptr;
        m_banner->cleanDelegete();
        // The banner's page replaces this one while this call runs.
        retain();
        autorelease();
        m_banner->onMenu(node);
    }
}

void COccupationPage::_sendWash(bool withItem)
{
    OPPropsUse request;
    if (withItem) {
        // The item wash needs a prop of kWashPropType; without one nothing is sent.
        const PropsInfo* prop = CDataCenter::getInstance()->getPropsDataCenter()->getByType(kWashPropType, 0);
        if (prop == nullptr) {
            return;
        }
        request.set_id(prop->id());
        request.set_count(1);
        CNetworkCenter::getInstance()->send(kWashItemRequest, &request, true, false);
    } else {
        // The diamond wash sends id 0 and count 0.
        request.set_id(0);
        request.set_count(0);
        CNetworkCenter::getInstance()->send(kWashDiamondRequest, &request, true, false);
    }
}

void COccupationPage::_pointWillChange()
{
    if (m_pendingPoint != 0) {
        // The id routes the answer: OK saves, any other button cancels.
        m_saveDialogId = _messageBox("技能点有变化，是否保存当前变化值？", true);
    }
}

unsigned long COccupationPage::_messageBox(const std::string& text, bool withCancel)
{
    const int buttons = withCancel ? CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL : CMessageBox::BUTTON_OK;
    CMessageBox* box = CMessageBox::createMessageBox(text, buttons, this, false);
    if (box == nullptr) {
        return 0;
    }
    // The dialog id is read after the box is created and taken as its id; a failed box returns 0,
    // which onClickMessageBox ignores.
    const unsigned long id = CDialog::getDialogId();
    box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    return id;
}

// ---- replies ----

void COccupationPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Any other command is ignored.
    if (commandId == kSaveReply) {
        _onSaved(body);
    } else if (commandId == kWashItemReply || commandId == kWashDiamondReply) {
        _onWashed(commandId, body);
    }
}

void COccupationPage::_onSaved(const std::string& body)
{
    OPAddJobPointRet reply;
    // An unparsable reply leaves the page unsaved with its points pending.
    if (!parseBody(reply, body).ok()) {
        CCLog("COccupationPage: bad reply %d", kSaveReply);
        return;
    }
    // Only jobs of the tree with a sane count reach the map; a repeated job keeps its first entry.
    std::map<int, int> saved;
    for (const JobPoint& entry : reply.jobpoint()) {
        // Ids outside 1 to kLastJob and negative counts are logged and skipped.
        if (entry.job() < 1 || entry.job() > kLastJob || entry.point() < 0) {
            CCLog("COccupationPage: job %d with %d points dropped", entry.job(), entry.point());
            continue;
        }
        // emplace keeps the first entry of a repeated job.
        saved.emplace(entry.job(), entry.point());
    }
    m_isSaved = true;
    m_isEditJobChosen = false;
    m_tipCount = 0;
    _buttonView(true);
    // The server's list replaces the working map whole.
    m_jobPointMap = saved;
    // Runs before m_pendingPoint is cleared, because it compares the counts before and after the
    // added points.
    onJobFriendTip(m_editJob, m_pendingPoint);
    m_pendingPoint = 0;
    m_selectJob = focusJob(m_jobPointMap);
    m_editJob = m_selectJob;
    m_spentPoint = 0;
    // The surplus stays as it is: it was already lowered as points were added.
    _buttonUpView(m_surplusCount != 0);
    if (m_pendingBannerNode != nullptr) {
        // A banner tap waiting on this save is dropped rather than replayed.
        m_pendingBannerNode = nullptr;
        if (m_banner != nullptr) {
            m_banner->cleanDelegete();
        }
    }
    _afterReply();
}

void COccupationPage::_onWashed(int commandId, const std::string& body)
{
    OPPropsUseRet reply;
    if (!parseBody(reply, body).ok()) {
        CCLog("COccupationPage: bad reply %d", commandId);
        return;
    }
    // A refused wash changed nothing on the server: the page and the store stay as they are.
    if (reply.result() == 0) {
        floatText("洗点失败", ccc3(255, 0, 0));
        return;
    }
    m_isSaved = true;
    m_isEditJobChosen = false;
    // After a wash the surplus becomes the role level.
    m_surplusCount = CDataCenter::getInstance()->getPlayerDataCenter()->getLevel();
    if (m_content != nullptr) {
        // The tree is reset directly; _afterReply then pushes the empty map to it as well.
        m_content->resetSkillDrop();
    }
    setLabelText(m_surplusPoint, FormatString("%d", m_surplusCount));
    m_jobPointMap.clear();
    m_tipCount = 0;
    m_pendingPoint = 0;
    _buttonView(true);
    m_selectJob = focusJob(m_jobPointMap);
    m_editJob = m_selectJob;
    m_spentPoint = 0;
    _buttonUpView(true);
    floatText("洗点成功", ccc3(0, 255, 0));
    _afterReply();
}

void COccupationPage::_afterReply()
{
    CJobPointData* store = jobStore();
    // The only write to the store, taken from the working state; the redraw then scrolls to the
    // new focus job.
    store->setSurPoint(m_surplusCount);
    store->saveJobPoint(m_jobPointMap);
    m_jpView = true;
    _jobContentView(m_selectJob);
    _myJobPoint(m_jobPointMap);
}

// ---- tips and boxes ----

void COccupationPage::onJobFriendTip(int job, int added)
{
    const int points = _pointsOf(job);
    for (const auto& [baseId, skill] : CResourceControl::getInstance()->getResSkill()->getSkillMapList()) {
        (void)baseId;
        // A skill is newly learnt when its condition lies above the old count and at or below the
        // new one. Example: condition 5, 6 points now, 2 added: 4 < 5 <= 6. At most one box,
        // thanks to the break.
        if (skill.job == job && skill.condition <= points && points - added < skill.condition) {
            m_skillTipDialogId = _messageBox("已学会新的技能，是否查看。", true);
            ++m_tipCount;
            break;
        }
    }
    _jobFriendTip(job, added, points);
}

void COccupationPage::_jobFriendTip(int job, int added, int points)
{
    const std::string name = occupationPageJobName(job);
    if (job >= kFirstHighJob) {
        // A high job crossing kPartTimePoint opens a box only while fewer than 7 jobs are owned.
        if (points - added < kPartTimePoint && points >= kPartTimePoint && m_jobPointMap.size() < 7) {
            m_partTimeDialogId = _messageBox(FormatString("职业 %s 已达到18级，兼职开启！", name.c_str()), false);
        }
        return;
    }
    // A middle job tips only once full; the tier text depends on the id: job 1, jobs 2 to 4, or
    // jobs 5 to 10.
    if (points < kMiddleMaxPoint) {
        return;
    }
    // m_tipCount counts the tip boxes not yet answered.
    ++m_tipCount;
    const char* tier = job == 1 ? "一阶" : job <= 4 ? "二阶" : "三阶";
    m_tierTipDialogId = _messageBox(FormatString("职业 %s 已学满，%s职业开启！", name.c_str(), tier), false);
}

void COccupationPage::onClickMessageBox(unsigned long dialogId, int button)
{
    const bool ok = button == CMessageBox::BUTTON_OK;
    // Id 0 belongs to a box that could not be created.
    if (dialogId == 0) {
        return;
    }
    if (dialogId == m_skillTipDialogId) {
        // The skill popup opens only on OK to the last outstanding tip; the count never stays
        // below 0.
        if (ok && --m_tipCount <= 0) {
            m_tipCount = 0;
            // Any non-null data opens the skill popup on its newest skills.
            static int newSkills = 1;
            CScenseManager::getInstance()->pushUIById(CCB_ID_SKILL_POPUP, &newSkills);
        }
    } else if (dialogId == m_saveDialogId) {
        if (ok) {
            _save();
        } else {
            _cancel();
        }
    } else if (dialogId == m_washItemDialogId) {
        if (ok) {
            _sendWash(true);
        }
    } else if (dialogId == m_tierTipDialogId) {
        // A tier tip only lowers the count.
        if (ok) {
            --m_tipCount;
        }
    } else if (dialogId == m_washDiamondDialogId) {
        if (ok) {
            _sendWash(false);
        }
    }
}

bool COccupationPage::onJobPointCallBack(CCNode* node)
{
    // True lets the banner go on. With points pending, the node is kept and the save box asked
    // for, and false vetoes the tap; _cancel replays it.
    if (m_pendingPoint == 0) {
        return true;
    }
    m_pendingBannerNode = node;
    _pointWillChange();
    return false;
}

// ---- events ----

void COccupationPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_ATTR_CHANGED) {
        // The change view is zeroed, then refilled with recording on, and its change drives the
        // wear effect.
        m_attrView.attrChangeZero();
        _attrValue(true);
        m_changeAttr = m_attrView.getChangeAttr();
        CEquipmentWearEffect().showWearEffect(m_changeAttr);
    } else if (type == NOTIFY_ROLE_LEVEL_CHANGED) {
        // The store has added the gain to the saved surplus; the pending points stay spent.
        const int stored = jobStore()->getSurPoint();
        // Example: stored 5 and spent 3 leave 2; stored 2 and spent 3 leave 0 with spent cut to 2.
        m_surplusCount = stored - m_spentPoint;
        if (m_surplusCount < 0) {
            m_spentPoint = stored;
            m_surplusCount = 0;
        }
        setLabelText(m_surplusPoint, FormatString("%d", m_surplusCount));
        // Up stays off while the shown job is not the one being edited.
        if (m_selectJob != m_editJob) {
            _buttonUpView(false);
        } else if (m_jobPointMap.count(m_selectJob) != 0 && m_surplusCount != 0) {
            if (m_selectJob >= kFirstHighJob || _pointsOf(m_selectJob) < kMiddleMaxPoint) {
                _buttonUpView(true);
            }
        }
        if (m_content != nullptr) {
            m_content->setSkillDropByID(m_surplusCount, m_jobPointMap);
        }
    }
}

// ---- the skill card ----

void COccupationPage::_removeSkillDetail()
{
    CScenseManager* scenes = CScenseManager::getInstance();
    // Card and mask are removed together by their tags.
    scenes->removeUI(SCENSE_NODE_TAG_SKILL_DETAIL);
    scenes->removeUI(SCENSE_NODE_TAG_SKILL_MASK);
}

void COccupationPage::onSkillViewCallBack()
{
    setVisibleIf(m_skillViewbut, true);
    // A previous card's mask is removed before the new one is pushed.
    _removeSkillDetail();
    if (CCLayerColor* mask = CCLayerColor::create(ccc4(0, 0, 0, kMaskAlpha))) {
        CScenseManager::getInstance()->pushUI(mask, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_SKILL_MASK);
    }
}

void COccupationPage::onSkillViewClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _removeSkillDetail();
    setVisibleIf(m_skillViewbut, false);
}

// ---- buttons ----

void COccupationPage::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void COccupationPage::onAllot(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (CDataCenter::getInstance()->getPropsDataCenter()->getCountByType(kWashPropType) >= 1) {
        m_washItemDialogId = _messageBox("洗点需要消耗一瓶洗点药，是否继续？", true);
    } else {
        m_washDiamondDialogId = _messageBox("洗点药不足,是否花费2000钻石购买？", true);
    }
}

void COccupationPage::onChangeSkill(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Opens with no data, unlike the popup opened after a skill tip.
    CScenseManager::getInstance()->pushUI(CCB_ID_SKILL_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr,
                                          nullptr);
}

void COccupationPage::onUpbut(CCObject* /*sender*/, unsigned int /*event*/)
{
    onUp(false);
}

void COccupationPage::onJobView(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The struct lives in this frame, so its address passed to pushUIById is valid only during
    // that call.
    _jobPointView view;
    view.job = m_selectJob;
    view.surplus = m_surplusCount;
    view.point = m_selectJobPoint;
    view.jobDes = m_jobDes;
    view.skillOrder = m_skillOrderMap;
    CScenseManager::getInstance()->pushUIById(CCB_ID_OCCUPATION_SKILL_POPUP, &view);
}

void COccupationPage::onSave(CCObject* /*sender*/, unsigned int /*event*/)
{
    _save();
}

void COccupationPage::onCencel(CCObject* /*sender*/, unsigned int /*event*/)
{
    _cancel();
}

// ---- layout ----

SEL_MenuHandler COccupationPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu item selectors are resolved; every handler is a control handler below.
    return nullptr;
}

SEL_CCControlHandler COccupationPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(COccupationPage::onClickHelp)},
        {"onAllot", cccontrol_selector(COccupationPage::onAllot)},
        {"onChangeSkill", cccontrol_selector(COccupationPage::onChangeSkill)},
        {"onUpbut", cccontrol_selector(COccupationPage::onUpbut)},
        {"onJobView", cccontrol_selector(COccupationPage::onJobView)},
        {"onSave", cccontrol_selector(COccupationPage::onSave)},
        {"onCencel", cccontrol_selector(COccupationPage::onCencel)},
        {"onSkillViewClose", cccontrol_selector(COccupationPage::onSkillViewClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool COccupationPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "COccupationPage";
    // Names are matched as the layout spells them; the first match stops the chain.
    return bindLayoutMember(page, "backgorund", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scollView", pMemberVariableName, pNode, m_ScrollView) ||
           bindLayoutMember(page, "surplusPoint", pMemberVariableName, pNode, m_surplusPoint) ||
           bindLayoutMember(page, "scrollViewNode", pMemberVariableName, pNode, m_scrollViewNode) ||
           bindLayoutMember(page, "button1", pMemberVariableName, pNode, m_button1) ||
           bindLayoutMember(page, "pointChange", pMemberVariableName, pNode, m_pointChange) ||
           bindLayoutMember(page, "jobAttr", pMemberVariableName, pNode, m_jobAttr) ||
           bindLayoutMember(page, "roleJob", pMemberVariableName, pNode, m_roleJob) ||
           bindLayoutMember(page, "jobPointUp", pMemberVariableName, pNode, m_jobPointUp) ||
           bindLayoutMember(page, "skillIconNode", pMemberVariableName, pNode, m_skillIconNode) ||
           bindLayoutMember(page, "skillViewbut", pMemberVariableName, pNode, m_skillViewbut) ||
           bindLayoutMember(page, "jPSaveBut", pMemberVariableName, pNode, m_jPSaveBut);
}

void COccupationPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
    if (m_skillViewbut != nullptr) {
        // The skill card's close button gets its own touch priority.
        m_skillViewbut->setTouchPriority(kCloseDetailPriority);
    }
    // The banner: child 1 of child 2 of the main scene. Without one the page stays where it is
    // and nothing is vetoed.
    CCNode* scene = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE);
    CCNode* holder = scene != nullptr ? scene->getChildByTag(CMainScene::kBannerHolderTag) : nullptr;
    m_banner =
        holder != nullptr ? dynamic_cast<CMainBottomBanner*>(holder->getChildByTag(CMainScene::kBannerTag)) : nullptr;
    if (m_banner != nullptr) {
        // The page moves down by the banner's height.
        setPositionY(-m_banner->getContentSize().height);
    }

    auto* tree = dynamic_cast<COccupationContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_OCCUPATION_CONTENT));
    // Without a tree or a list the page runs with m_content null, which every use checks.
    if (tree == nullptr || m_ScrollView == nullptr) {
        return;
    }
    tree->setCallback(this);
    // The list scrolls vertically over the whole tree, starting at offset 0.
    m_contentSize = tree->getContentSize();
    m_ScrollView->setDirection(kCCScrollViewDirectionVertical);
    m_ScrollView->setContentSize(m_contentSize);
    m_ScrollView->setDelegate(this);
    m_ScrollView->setContentOffset(CCPoint(0, 0), false);
    tree->setTag(kTreeTag);
    // The list shares the tree buttons' priority; onEnter re-registers it so it is asked before
    // them.
    m_ScrollView->setTouchPriority(kButtonPriority);
    setButtonPrioritiesBelow(tree, 2, kButtonPriority);
    m_ScrollView->addChild(tree);
    // Set last, so m_content stays null until the tree is fully attached.
    m_content = tree;
}
