#ifndef TESTS_SUPPORT_RECORDINGACTION_H
#define TESTS_SUPPORT_RECORDINGACTION_H

#include "Recorder.h"

#include "actions/CCAction.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// An action that logs "<name>:start", ":step", ":update", ":isDone", ":stop" and, when it is
// destroyed, ":destroyed". It is done after `doneAfterSteps` steps (never when negative) and
// can run a callback inside its step, after logging it.
class RecordingAction : public engine::CCFiniteTimeAction {
public:
    RecordingAction(std::shared_ptr<EventLog> log, std::string name, int doneAfterSteps = -1);
    ~RecordingAction() override;

    static RecordingAction* create(std::shared_ptr<EventLog> log, const std::string& name, int doneAfterSteps = -1);

    void startWithTarget(engine::CCNode* pTarget) override;
    void step(float dt) override;
    void update(float time) override;
    bool isDone() override;
    void stop() override;

    const std::string& name() const { return m_name; }
    int steps() const { return m_steps; }
    float lastDelta() const { return m_lastDelta; }

    std::function<void(RecordingAction*)> onStep;

private:
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
    int m_doneAfterSteps;
    int m_steps = 0;
    float m_lastDelta = 0.0f;
};

} // namespace testsupport

#endif
