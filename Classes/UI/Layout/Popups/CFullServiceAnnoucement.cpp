/*
 * Runs a scrolling marquee that takes announcement bodies from a notification, queues them as
 * numbered records and scrolls one rich-text label at a time across the anchor node. Each label is
 * a child of the anchor, tagged with its record's sequence, and m_nCurrent holds the tag of the
 * label now moving. A label's action first starts the queue's next record through createNextLabel
 * and then frees itself through adjustList. adjustList charges a pass to the queue front, rotates
 * or drops records, and removes the whole marquee once the queue empties.
 */
#include "Popups/CFullServiceAnnoucement.h"

#include "LayoutMember.h"
#include "pb/ParseBody.h"
#include "SceneManager.h"

#include "RichControls/CCHTMLLabel.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "platform/CCCommon.h"

#include <cmath>
#include <cstring>

using namespace engine;
using namespace engine::extension;

CFullServiceAnnoucement* CFullServiceAnnoucement::create()
{
    return createLayoutNode<CFullServiceAnnoucement>();
}

CFullServiceAnnoucement::~CFullServiceAnnoucement()
{
    // The anchor was retained when bound, so it is released here.
    releaseLayoutMember(m_pccbPos);
}

// Network replies are ignored; announcements arrive only through notifyEvent.
void CFullServiceAnnoucement::doWithNetworkData(int /*command*/, const std::string& /*body*/) {}

void CFullServiceAnnoucement::onEnter()
{
    CCLayer::onEnter();
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
    // Polled each frame until the login page has left the scene.
    scheduleUpdate();
}

void CFullServiceAnnoucement::onExit()
{
    CCLayer::onExit();
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
}

void CFullServiceAnnoucement::update(float /*dt*/)
{
    // While the login node exists nothing changes; the first frame without it shows the page and
    // stops polling.
    if (CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_LOGIN) != nullptr) {
        return;
    }
    setVisible(true);
    unscheduleUpdate();
}

void CFullServiceAnnoucement::notifyEvent(NOTIFY_TYPE type, void* data)
{
    // The data must point to a std::string holding the serialized body.
    if (type != NOTIFY_FULL_SERVICE_ANNOUCEMENT || data == nullptr) {
        return;
    }
    processFullserviceAnnoucementReturn(*static_cast<const std::string*>(data));
}

int32_t CFullServiceAnnoucement::_nextSequence()
{
    // Wraps as unsigned numbers do (no signed overflow); 0 means "none" and is never given.
    m_nSequence = static_cast<int32_t>(static_cast<uint32_t>(m_nSequence) + 1u);
    // Example: from -1 the counter wraps to 0 and is bumped to 1.
    if (m_nSequence == 0) {
        m_nSequence = 1;
    }
    return m_nSequence;
}

void CFullServiceAnnoucement::processFullserviceAnnoucementReturn(const std::string& body)
{
    SyncMarqueeMsg message;
    // Whatever fields the body yields are used; the others keep their defaults.
    parseBody(message, body);
    // A count below one, including a missing count, removes the whole marquee.
    if (message.count() < 1) {
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_MARQUEE);
        return;
    }
    // An id already queued is ignored, so a repeated push never doubles a record.
    for (const ANNOUCEMENT& queued : m_announcements) {
        if (queued.message.id() == message.id()) {
            return;
        }
    }
    if (m_announcements.size() >= kMaxQueued) {
        CCLog("marquee: %zu announcements queued; announcement %lld dropped", m_announcements.size(),
              static_cast<long long>(message.id()));
        return;
    }
    ANNOUCEMENT record;
    // The sequence is used up even when the record is then dropped for lack of an anchor.
    record.sequence = _nextSequence();
    record.message = message;
    if (m_pccbPos == nullptr) {
        CCLog("marquee: no anchor node; announcement %lld dropped", static_cast<long long>(message.id()));
        return;
    }
    if (message.priority() == 1) {
        // Removing with cleanup stops the old labels' actions, so an interrupted announcement
        // keeps its count, and resetting m_nCurrent lets the urgent record start at once.
        m_pccbPos->removeAllChildrenWithCleanup(true);
        m_nCurrent = 0;
        m_announcements.push_front(record);
    } else {
        m_announcements.push_back(record);
    }
    // An empty anchor starts the front record; otherwise the new record starts only once the
    // moving label has fully left.
    if (m_pccbPos->getChildrenCount() == 0) {
        _broadcastAnnoucement(m_announcements.front());
    } else if (_isBroadCastAtOnce()) {
        _broadcastAnnoucement(record);
    }
}

bool CFullServiceAnnoucement::_isBroadCastAtOnce()
{
    // Sequences are never 0, so a current value of 0 finds no label and reports the screen as
    // free.
    CCNode* label = m_pccbPos != nullptr ? m_pccbPos->getChildByTag(m_nCurrent) : nullptr;
    if (label == nullptr) {
        return true;
    }
    // Gone past the left edge: its whole width plus the screen travelled.
    return std::fabs(label->getPositionX()) - label->getContentSize().width >= kScreenWidth;
}

void CFullServiceAnnoucement::_broadcastAnnoucement(const ANNOUCEMENT& record)
{
    // This keeps a label that is already moving from being built twice.
    if (record.sequence == m_nCurrent) {
        return;
    }
    _createAnnoucement(record);
    _createMoveAction(record);
}

void CFullServiceAnnoucement::_createAnnoucement(const ANNOUCEMENT& record)
{
    CCHTMLLabel* label = CCHTMLLabel::createWithString(record.message.content().c_str(), CCSize(0, 0), "Font_32");
    if (label == nullptr || m_pccbPos == nullptr) {
        return;
    }
    label->setAnchorPoint(CCPoint(0.0f, 0.0f));
    label->setPosition(CCPoint(0.0f, 0.0f));
    label->setTag(record.sequence);
    m_pccbPos->addChild(label);
}

void CFullServiceAnnoucement::_createMoveAction(const ANNOUCEMENT& record)
{
    CCNode* label = m_pccbPos != nullptr ? m_pccbPos->getChildByTag(record.sequence) : nullptr;
    if (label == nullptr) {
        return;
    }
    // Example: a label 160 wide travels 800 points, which takes 10 seconds at 80 points per
    // second.
    const double travel = static_cast<double>(label->getContentSize().width) + kScreenWidth;
    const auto seconds = static_cast<float>(travel / kSpeed);
    // createNextLabel runs while m_nCurrent still names this label, and then adjustList frees it.
    label->runAction(CCSequence::create(
        CCMoveBy::create(seconds, CCPoint(static_cast<float>(-travel), 0.0f)),
        CCCallFunc::create(this, callfunc_selector(CFullServiceAnnoucement::createNextLabel)),
        CCCallFuncN::create(this, callfuncN_selector(CFullServiceAnnoucement::adjustList)), nullptr));
    m_nCurrent = record.sequence;
}

void CFullServiceAnnoucement::createNextLabel()
{
    if (m_announcements.size() < 2) {
        return;
    }
    // The last record has no successor, and a current value found in no record starts nothing.
    for (size_t i = 0; i + 1 < m_announcements.size(); ++i) {
        if (m_announcements[i].sequence == m_nCurrent) {
            // A copy: broadcasting never changes the queue, but the record outlives no push.
            const ANNOUCEMENT next = m_announcements[i + 1];
            _broadcastAnnoucement(next);
            return;
        }
    }
}

void CFullServiceAnnoucement::adjustList(CCNode* label)
{
    // Removing the page below ends its life inside this call.
    retain();
    if (label != nullptr && label->getTag() == m_nCurrent) {
        m_nCurrent = 0;
    }
    if (label != nullptr) {
        label->removeFromParentAndCleanup(true);
    }
    if (m_announcements.empty()) {
        release();
        return;
    }
    ANNOUCEMENT& front = m_announcements.front();
    // The front record is charged one pass, whichever label ended.
    front.message.set_count(front.message.count() - 1);
    const int left = front.message.count();
    // Example: A has count 2 and B is queued; A drops to 1 and moves behind B. A record left alone
    // keeps its place.
    if (left >= 1) {
        if (m_announcements.size() >= 2) {
            const ANNOUCEMENT again = front;
            m_announcements.pop_front();
            m_announcements.push_back(again);
        }
    } else if (m_announcements.size() == 1) {
        m_announcements.clear();
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_MARQUEE);
        release();
        return;
    } else {
        m_announcements.pop_front();
    }
    // The new front starts only if the screen is already free.
    if (_isBroadCastAtOnce()) {
        const ANNOUCEMENT next = m_announcements.front();
        _broadcastAnnoucement(next);
    }
    release();
}

SEL_MenuHandler CFullServiceAnnoucement::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CFullServiceAnnoucement::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                            const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CFullServiceAnnoucement::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Only "node_position" is bound, into m_pccbPos.
    return bindLayoutMember("CFullServiceAnnoucement", "node_position", pMemberVariableName, pNode, m_pccbPos);
}

void CFullServiceAnnoucement::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
