#ifndef TESTS_SUPPORT_RECORDER_H
#define TESTS_SUPPORT_RECORDER_H

#include "cocoa/CCObject.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A shared log of what happened, in order.
class EventLog {
public:
    void add(unsigned int id, const std::string& name)
    {
        m_ids.push_back(id);
        m_lines.push_back(name);
    }
    void add(const std::string& line) { add(0, line); }
    const std::vector<std::string>& lines() const { return m_lines; }
    const std::vector<unsigned int>& ids() const { return m_ids; }
    void clear()
    {
        m_lines.clear();
        m_ids.clear();
    }
    std::string joined(const char* sep = ",") const;

private:
    std::vector<std::string> m_lines;
    std::vector<unsigned int> m_ids;
};

// A CCObject that appends its object id and name to the log when it is destroyed,
// so tests can see destruction orders.
class Recorder : public engine::CCObject {
public:
    Recorder(std::shared_ptr<EventLog> log, std::string name);
    ~Recorder() override;

    static Recorder* create(std::shared_ptr<EventLog> log, const std::string& name);

    const std::string& name() const { return m_name; }
    unsigned int referenceCount() const { return retainCount(); }
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }

private:
    std::shared_ptr<EventLog> m_log;
    std::string m_name;
};

} // namespace testsupport

#endif
