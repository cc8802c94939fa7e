#ifndef TESTS_SUPPORT_RECORDINGINTERVAL_H
#define TESTS_SUPPORT_RECORDINGINTERVAL_H

#include "Recorder.h"

#include "actions/CCActionInterval.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// An interval action that logs "<name>:start", "<name>:update <t>" (t with 4 decimals) and
// "<name>:stop", and keeps every progress it received. Copies log under the same name; the
// reverse logs under "<name>'".
class RecordingInterval : public engine::CCActionInterval {
public:
    RecordingInterval(std::shared_ptr<EventLog> log, std::string name);

    static RecordingInterval* create(std::shared_ptr<EventLog> log, const std::string& name, float duration);

    void startWithTarget(engine::CCNode* pTarget) override;
    void update(float t) override;
    void stop() override;
    engine::CCObject* copyWithZone(engine::CCZone* pZone) override;
    engine::CCActionInterval* reverse() override;

    const std::string& name() const { return m_name; }
    const std::vector<float>& updates() const { return m_updates; }

private:
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
    std::vector<float> m_updates;
};

} // namespace testsupport

#endif
