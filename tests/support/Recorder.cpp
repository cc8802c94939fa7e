/*
 * Implements joining the event log and a Recorder that writes its id and name into the log when it
 * is destroyed.
 */
#include "Recorder.h"

namespace testsupport {

std::string EventLog::joined(const char* sep) const
{
    std::string out;
    // The separator goes only between lines: "a" and "b" joined with "," give "a,b", and an empty
    // log gives "".
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            out += sep;
        }
        out += m_lines[i];
    }
    return out;
}

Recorder::Recorder(std::shared_ptr<EventLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}

Recorder::~Recorder()
{
    // A null log is allowed and records nothing.
    if (m_log) {
        m_log->add(m_uID, m_name);
    }
}

Recorder* Recorder::create(std::shared_ptr<EventLog> log, const std::string& name)
{
    auto* r = new Recorder(std::move(log), name);
    // The object is autoreleased, so it is released at the next pool drain unless something
    // retains it.
    r->autorelease();
    return r;
}

} // namespace testsupport
