/*
 * A finite-time action that writes each lifecycle call into a shared log. It counts its steps so
 * that isDone can end it after a chosen number.
 */
#include "RecordingAction.h"

namespace testsupport {

RecordingAction::RecordingAction(std::shared_ptr<EventLog> log, std::string name, int doneAfterSteps)
    : m_log(std::move(log)), m_name(std::move(name)), m_doneAfterSteps(doneAfterSteps)
{}

RecordingAction::~RecordingAction()
{
    // Unlike Recorder, this class never checks for a null log, so the log must be set.
    m_log->add(m_uID, m_name + ":destroyed");
}

RecordingAction* RecordingAction::create(std::shared_ptr<EventLog> log, const std::string& name, int doneAfterSteps)
{
    auto* action = new RecordingAction(std::move(log), name, doneAfterSteps);
    action->autorelease();
    return action;
}

void RecordingAction::startWithTarget(engine::CCNode* pTarget)
{
    m_log->add(m_uID, m_name + ":start");
    CCFiniteTimeAction::startWithTarget(pTarget);
}

// The base step is not called, so a step does not lead on to update.
void RecordingAction::step(float dt)
{
    m_log->add(m_uID, m_name + ":step");
    ++m_steps;
    m_lastDelta = dt;
    // The callback runs after counting, so steps() already includes the current step.
    if (onStep) {
        onStep(this);
    }
}

void RecordingAction::update(float time)
{
    m_log->add(m_uID, m_name + ":update");
    CCFiniteTimeAction::update(time);
}

bool RecordingAction::isDone()
{
    m_log->add(m_uID, m_name + ":isDone");
    // Every query is logged, so tests see how often the engine asks. With doneAfterSteps 0 the
    // action is done before any step; with 2 it is done after the second; with -1 it is never
    // done.
    return m_doneAfterSteps >= 0 && m_steps >= m_doneAfterSteps;
}

void RecordingAction::stop()
{
    m_log->add(m_uID, m_name + ":stop");
    CCFiniteTimeAction::stop();
}

} // namespace testsupport
