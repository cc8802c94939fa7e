#ifndef TESTS_SUPPORT_RECORDINGNODE_H
#define TESTS_SUPPORT_RECORDINGNODE_H

#include "Recorder.h"

#include "base_nodes/CCNode.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// A node that logs "<name>:onEnter", ":onEnterDone", ":onExitStart", ":onExit", ":cleanup",
// ":draw", ":visit", ":tick" (its timer selector), ":update" and ":destroyed", then does the
// base work.
class RecordingNode : public engine::CCNodeRGBA {
public:
    RecordingNode(std::shared_ptr<EventLog> log, std::string name);
    ~RecordingNode() override;

    static RecordingNode* create(std::shared_ptr<EventLog> log, const std::string& name);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;
    void visit() override;
    void update(float dt) override;

    // A selector for timers: logs and counts its calls and their elapsed argument.
    void tick(float dt);

    const std::string& name() const { return m_name; }
    int ticks() const { return m_ticks; }
    float lastTick() const { return m_lastTick; }

    std::function<void(RecordingNode*)> onDraw;

private:
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
    int m_ticks = 0;
    float m_lastTick = 0.0f;
};

} // namespace testsupport

#endif
