/*
 * Drives a job tree. Job nodes are looked up by tag from 1 to m_count, and each holds lit and
 * unlit children, a label under the lit child, and a marker holder. A node's lit state lives in
 * its user data, where non-null means lit. onNodeLoaded counts and titles the buttons and resets
 * every node. setSkillDropByID stores the points per job and relights the tree from the job
 * table's stages and maximums. _jobAction moves the marker to one job and reports its position. A
 * click reports the job, the stored surplus and the lit flag.
 */
#include "Job/COccupationContent.h"

#include "LayoutMember.h"
#include "Replay/LoadLayerCCB.h"

#include "Common/CommonFunc.h"
#include "Common/ResSecJob.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

const SEC_JOB* jobRecord(int job)
{
    return CResourceControl::getInstance()->getResSecJob()->getSecJobInfo(job);
}

// The points of the entries whose job is of `stage`; entries without a record count for none.
// Counts come from the server: the sum is kept wide enough for any of them.
long long stagePoints(const std::map<int, int>& jobPoints, int stage)
{
    long long sum = 0;
    for (const auto& [job, points] : jobPoints) {
        const SEC_JOB* record = jobRecord(job);
        if (record != nullptr && record->stage == stage) {
            // For example, entries {2:5, 3:7, 5:1}, with jobs 2 and 3 in stage 1 and job 5 in
            // another stage, sum to 12 for stage 1.
            sum += points;
        }
    }
    return sum;
}

bool userLit(CCNode* node)
{
    // The user data is only a flag: _dropBright stores 1 or null, and _clear stores null.
    return node != nullptr && node->getUserData() != nullptr;
}

} // namespace

COccupationContent* COccupationContent::create()
{
    return createLayoutNode<COccupationContent>();
}

COccupationContent::~COccupationContent()
{
    releaseLayoutMember(m_favourableView);
}

CCNode* COccupationContent::jobNode(int job)
{
    // Ids outside 1..m_count give null, which every helper treats as a missing node; for example,
    // a light for job + 3 past the last node does nothing.
    return job >= 1 && job <= m_count ? getChildByTag(job) : nullptr;
}

bool COccupationContent::isLit(int job)
{
    return userLit(jobNode(job));
}

std::string COccupationContent::labelOf(int job)
{
    CCNode* node = jobNode(job);
    CCNode* lit = node != nullptr ? node->getChildByTag(kLitTag) : nullptr;
    auto* label = lit != nullptr ? dynamic_cast<CCLabelTTF*>(lit->getChildByTag(kLabelTag)) : nullptr;
    return label != nullptr ? label->getString() : std::string();
}

bool COccupationContent::hasMarker(int job)
{
    CCNode* node = jobNode(job);
    CCNode* holder = node != nullptr ? node->getChildByTag(kMarkerHolderTag) : nullptr;
    return holder != nullptr && holder->getChildByTag(kMarkerTag) != nullptr;
}

// ---- lighting ----

void COccupationContent::setSkillDropByID(int surplus, std::map<int, int>& jobPoints)
{
    m_surplus = surplus;
    m_jobPoints = jobPoints;
    // The same as resetSkillDrop and then the map's labels, without writing a label twice: each
    // write renders the label's text again.
    for (int job = 1; job <= m_count; ++job) {
        _dropBright(jobNode(job), job == 1);
        // A job with an entry but no record is skipped by _skillListView, so its label is reset
        // here. For example, a low job with no entry reads 0 over kMiddleMaxPoint.
        if (m_jobPoints.count(job) == 0 || jobRecord(job) == nullptr) {
            _label(job, 0, job < kFirstHighJob ? kMiddleMaxPoint : 0);
        }
    }
    _skillListView(m_jobPoints);
}

void COccupationContent::resetSkillDrop()
{
    for (int job = 1; job <= m_count; ++job) {
        _dropBright(jobNode(job), job == 1);
        _label(job, 0, job < kFirstHighJob ? kMiddleMaxPoint : 0);
    }
}

void COccupationContent::_dropBright(CCNode* node, bool lit)
{
    if (node == nullptr) {
        return;
    }
    setVisibleIf(node->getChildByTag(kLitTag), lit);
    setVisibleIf(node->getChildByTag(kUnlitTag), !lit);
    // The lit and unlit children are shown opposite each other, and the flag set here is what
    // isLit and onSkillClicked read.
    node->setUserData(lit ? reinterpret_cast<void*>(static_cast<uintptr_t>(1)) : nullptr);
}

void COccupationContent::_light(int job, bool lit)
{
    _dropBright(jobNode(job), lit);
}

void COccupationContent::_clear(int job)
{
    if (CCNode* node = jobNode(job)) {
        // Only the flag is dropped: the lit and unlit children keep their last look until _light
        // runs for the job.
        node->setUserData(nullptr);
    }
}

void COccupationContent::_label(int job, int points, int maxPoint)
{
    CCNode* node = jobNode(job);
    CCNode* lit = node != nullptr ? node->getChildByTag(kLitTag) : nullptr;
    auto* label = lit != nullptr ? dynamic_cast<CCLabelTTF*>(lit->getChildByTag(kLabelTag)) : nullptr;
    if (label == nullptr) {
        return;
    }
    std::string text;
    // High jobs show the bare points. Lower jobs show points over the maximum until it is reached:
    // 3 of 5 reads "3/5", and 5 or more reads "满".
    if (job >= kFirstHighJob) {
        text = FormatString("%d", points);
    } else if (points < maxPoint) {
        text = FormatString("%d/%d", points, maxPoint);
    } else {
        text = "满";
    }
    if (text != label->getString()) {
        label->setString(text.c_str());
    }
}

// A node from job 2 up is lit only by another job's entry: its own entry sets its label and its
// children. The walk goes by ascending job id, as later entries may light over earlier ones.
void COccupationContent::_skillListView(const std::map<int, int>& jobPoints)
{
    // The entry count picks the rules below. There are separate rules for a single entry, for job
    // 1's entry among several, for jobs below kFirstHighJob, and for high jobs.
    const size_t size = jobPoints.size();
    for (const auto& [job, points] : jobPoints) {
        const SEC_JOB* record = jobRecord(job);
        if (record == nullptr || jobNode(job) == nullptr) {
            CCLog("COccupationContent: job %d has no record or node; skipped", job);
            continue;
        }
        // A single entry lights its own node and, at its maximum, the next three ids; for example,
        // job 1 at its maximum lights 2, 3 and 4.
        if (size == 1) {
            _light(job, true);
            if (points == record->maxpoint) {
                _light(job + 1, true);
                _light(job + 2, true);
                _light(job + 3, true);
            }
        } else if (job == 1) {
            _light(1, true);
            // Job 1 lights whichever of jobs 2 to 4 have entries, and learnt counts them.
            int learnt = 0;
            for (int k = 2; k <= 4; ++k) {
                _clear(k);
                const bool inMap = jobPoints.count(k) != 0;
                _light(k, inMap);
                learnt += inMap ? 1 : 0;
            }
            // With at most seven entries and fewer than two of jobs 2 to 4 learnt, one high job at
            // or past its maximum lights all of 2 to 4. For example, entries for 1 and 3 plus a
            // full high job also light 2 and 4.
            if (size <= 7 && learnt < 2) {
                for (const auto& [high, highPoints] : jobPoints) {
                    const SEC_JOB* highRecord = high >= kFirstHighJob ? jobRecord(high) : nullptr;
                    if (highRecord != nullptr && highPoints >= highRecord->maxpoint) {
                        for (int k = 2; k <= 4; ++k) {
                            if (!isLit(k)) {
                                _light(k, true);
                            }
                        }
                        break;
                    }
                }
            }
        } else if (job < kFirstHighJob) {
            // A lower job's children are 2·job+1 and 2·job+2; job 2 has 5 and 6. Both stay unlit
            // until the job reaches its maximum.
            const int first = 2 * job + 1;
            const int second = 2 * job + 2;
            _clear(first);
            _clear(second);
            if (points < record->maxpoint) {
                _light(first, false);
                _light(second, false);
            } else {
                const long long stageSum = size >= 5 ? stagePoints(jobPoints, record->stage) : 0;
                // With fewer than five entries, or a stage sum other than 20, a full job lights
                // the first child if it has an entry. Otherwise it lights the second child, and
                // the first as well when neither child has an entry.
                if (size < 5 || stageSum != 20) {
                    if (jobPoints.count(first) != 0) {
                        _light(first, true);
                        _light(second, false);
                    } else {
                        _light(first, jobPoints.count(second) == 0);
                        _light(second, true);
                    }
                } else if (const SEC_JOB* childRecord = jobRecord(first)) {
                    const long long childSum = stagePoints(jobPoints, childRecord->stage);
                    if (childSum == childRecord->maxpoint) {
                        _light(first, true);
                        _light(second, true);
                    } else if (childSum > childRecord->maxpoint) {
                        for (const auto& entry : jobPoints) {
                            const SEC_JOB* each = jobRecord(entry.first);
                            if (each != nullptr && each->stage == childRecord->stage) {
                                _light(entry.first, true);
                            }
                        }
                    }
                }
            }
        } else if (const SEC_JOB* parent = jobRecord(record->preJobid)) {
            // A high job checks its parent's stage. When that stage's points are exactly twice the
            // parent's maximum, each entry of the stage lights its two children below seven
            // entries, or lights itself at seven or more.
            if (stagePoints(jobPoints, parent->stage) == 2LL * parent->maxpoint) {
                for (const auto& entry : jobPoints) {
                    const SEC_JOB* each = jobRecord(entry.first);
                    if (each == nullptr || each->stage != parent->stage) {
                        continue;
                    }
                    if (size < 7) {
                        _light(2 * entry.first + 1, true);
                        _light(2 * entry.first + 2, true);
                    } else {
                        _light(entry.first, true);
                    }
                }
            }
        }
        // Every entry that passed the record and node check gets its label, whether or not its
        // node was lit above.
        _label(job, points, record->maxpoint);
    }
}

// ---- the marker ----

void COccupationContent::_jobAction(int job)
{
    // Every marker is removed first, so after the call at most one node carries one.
    for (int each = 1; each <= m_count; ++each) {
        CCNode* node = jobNode(each);
        CCNode* holder = node != nullptr ? node->getChildByTag(kMarkerHolderTag) : nullptr;
        if (holder != nullptr && holder->getChildByTag(kMarkerTag) != nullptr) {
            holder->removeChildByTag(kMarkerTag);
        }
    }
    // A job with no node reports the origin and adds no marker.
    CCPoint position(0, 0);
    if (CCNode* node = jobNode(job)) {
        position = node->getPosition();
        CCNode* holder = node->getChildByTag(kMarkerHolderTag);
        // A fresh marker is read from kMarkerLayout on each call and tagged so the next call can
        // find and remove it.
        CCNode* marker = CLoadLayerCCB<CCLayer>(kMarkerLayout).getNodeByCCB(nullptr, nullptr);
        if (holder != nullptr && marker != nullptr) {
            marker->setTag(kMarkerTag);
            holder->addChild(marker);
        } else if (marker == nullptr) {
            CCLog("COccupationContent: the marker \"%s\" could not be read", kMarkerLayout);
        }
    }
    if (m_callback != nullptr) {
        // The position is the job node's own, in this view's coordinates.
        m_callback->jobPointPosition(position);
    }
}

void COccupationContent::onSkillClicked(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    CCNode* node = button != nullptr ? button->getParent() : nullptr;
    if (node != nullptr && m_callback != nullptr) {
        // The button's parent is the job node, whose tag is the job id.
        m_callback->onContentCallBack(node->getTag(), m_surplus, userLit(node));
    }
}

// ---- touch ----

bool COccupationContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

void COccupationContent::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// ---- layout ----

SEL_MenuHandler COccupationContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler COccupationContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onSkillClicked", cccontrol_selector(COccupationContent::onSkillClicked)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool COccupationContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    return bindLayoutMember("COccupationContent", "favourable", pMemberVariableName, pNode, m_favourableView);
}

void COccupationContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Jobs are later addressed by tag from 1 to m_count, so the job nodes' tags are expected to
    // run from 1 without gaps.
    m_count = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        CCObject* grandchild = nullptr;
        CCARRAY_FOREACH(static_cast<CCNode*>(child)->getChildren(), grandchild)
        {
            if (auto* button = dynamic_cast<CCControlButton*>(grandchild)) {
                ++m_count;
                // The button carries the job's name.
                const int job = static_cast<CCNode*>(child)->getTag();
                const std::string name = CDataCenter::getInstance()->getChineseCenter()->roleJob(job);
                button->setTitleForState(CCString::create(name), CONTROL_STATE_NORMAL);
            }
        }
    }
    setTouchEnabled(true);
    // The reset runs after counting because it walks jobs 1 to m_count, leaving job 1 lit and the
    // rest unlit.
    resetSkillDrop();
}
