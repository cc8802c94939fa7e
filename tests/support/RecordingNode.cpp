/*
 * A node that logs each lifecycle and frame call into a shared log, tagged with its id, and then
 * does the base work. The exceptions are draw, which runs an optional callback instead, and tick,
 * which only counts.
 */
#include "RecordingNode.h"

namespace testsupport {

RecordingNode::RecordingNode(std::shared_ptr<EventLog> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{}

// The log must not be null, because the destructor writes to it without checking.
RecordingNode::~RecordingNode()
{
    m_log->add(m_uID, m_name + ":destroyed");
}

RecordingNode* RecordingNode::create(std::shared_ptr<EventLog> log, const std::string& name)
{
    auto* node = new RecordingNode(std::move(log), name);
    // init runs before autorelease, so the node is ready when it is returned.
    node->init();
    node->autorelease();
    return node;
}

void RecordingNode::onEnter()
{
    m_log->add(m_uID, m_name + ":onEnter");
    CCNodeRGBA::onEnter();
}

void RecordingNode::onEnterTransitionDidFinish()
{
    m_log->add(m_uID, m_name + ":onEnterDone");
    CCNodeRGBA::onEnterTransitionDidFinish();
}

void RecordingNode::onExitTransitionDidStart()
{
    m_log->add(m_uID, m_name + ":onExitStart");
    CCNodeRGBA::onExitTransitionDidStart();
}

void RecordingNode::onExit()
{
    m_log->add(m_uID, m_name + ":onExit");
    CCNodeRGBA::onExit();
}

void RecordingNode::cleanup()
{
    m_log->add(m_uID, m_name + ":cleanup");
    CCNodeRGBA::cleanup();
}

// The base draw is not called: the only work besides logging is the optional callback.
void RecordingNode::draw()
{
    m_log->add(m_uID, m_name + ":draw");
    if (onDraw) {
        onDraw(this);
    }
}

// The visit is logged before the base visit, so its line comes before anything the base visit
// logs.
void RecordingNode::visit()
{
    m_log->add(m_uID, m_name + ":visit");
    CCNodeRGBA::visit();
}

void RecordingNode::update(float dt)
{
    m_log->add(m_uID, m_name + ":update");
    CCNodeRGBA::update(dt);
}

// tick is a timer selector, not an override, so it has no base call. It records the elapsed time
// and the call count.
void RecordingNode::tick(float dt)
{
    m_log->add(m_uID, m_name + ":tick");
    ++m_ticks;
    m_lastTick = dt;
}

} // namespace testsupport
