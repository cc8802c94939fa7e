/*
 * An interval action that logs its start, its progress values and its stop, and keeps every
 * progress value it receives. It overrides copying and reversing so that copies and reverses also
 * log.
 */
#include "RecordingInterval.h"

#include "cocoa/CCZone.h"

#include <cstdio>

namespace testsupport {

RecordingInterval::RecordingInterval(std::shared_ptr<EventLog> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{}

RecordingInterval* RecordingInterval::create(std::shared_ptr<EventLog> log, const std::string& name, float duration)
{
    auto* action = new RecordingInterval(std::move(log), name);
    // The duration is set before the object is autoreleased, so the returned action is already
    // initialized.
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void RecordingInterval::startWithTarget(engine::CCNode* pTarget)
{
    m_log->add(m_uID, m_name + ":start");
    CCActionInterval::startWithTarget(pTarget);
}

// The base update is not called: the action only records the progress.
void RecordingInterval::update(float t)
{
    char text[32];
    // Prints progress with four decimals, so 0.5 prints as "0.5000"; the result fits easily in 32
    // bytes.
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(t));
    m_log->add(m_uID, m_name + ":update " + text);
    m_updates.push_back(t);
}

void RecordingInterval::stop()
{
    m_log->add(m_uID, m_name + ":stop");
    CCActionInterval::stop();
}

engine::CCObject* RecordingInterval::copyWithZone(engine::CCZone* pZone)
{
    engine::CCZone* pNewZone = nullptr;
    // With no zone, or a zone holding no object, the method makes a fresh RecordingInterval with
    // the same log and name. The base copy then fills in the duration. The progress history is not
    // copied.
    if (pZone == nullptr || pZone->m_pCopyObject == nullptr) {
        pZone = pNewZone = new engine::CCZone(new RecordingInterval(m_log, m_name));
    }
    engine::CCObject* pCopy = CCActionInterval::copyWithZone(pZone);
    // Only the wrapper made here is deleted, and a zone the caller passed in is left alone; the
    // copy is returned.
    delete pNewZone;
    return pCopy;
}

engine::CCActionInterval* RecordingInterval::reverse()
{
    // The reverse is a new autoreleased action with the primed name and the same duration. It
    // starts with an empty progress history.
    return create(m_log, m_name + "'", m_fDuration);
}

} // namespace testsupport
