#ifndef TESTS_SUPPORT_DATAMODEL_NOTIFYRECORDER_H
#define TESTS_SUPPORT_DATAMODEL_NOTIFYRECORDER_H

// An event-bus observer that keeps what it was sent, with a decoded copy of each payload
// (the payload itself dies with the notify call), and that can run a scripted action inside
// its handler: register, unregister, send, even destroy itself.

#include "Common/NotificaitonCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedNotify {
    std::string observer;
    NOTIFY_TYPE type;
    // Order across every recorder sharing one log.
    size_t order = 0;
    bool isNull = true;
    // 4 and 5: the {old, new} record.
    int32_t oldAmount = 0;
    int32_t newAmount = 0;
    // 11: (attribute id, value); 13: (job type, job), in payload order.
    std::vector<std::pair<int, int>> entries;
    // 10: the added flag and the equipment ids.
    bool added = false;
    std::vector<int64_t> ids;
    // 33: the badge index carried in the pointer value.
    intptr_t index = 0;
};

// One ordered log shared by the recorders of a test.
class NotifyLog {
public:
    void add(RecordedNotify event)
    {
        event.order = m_events.size();
        m_events.push_back(std::move(event));
    }
    const std::vector<RecordedNotify>& events() const { return m_events; }
    std::vector<int> types() const;
    // "a5 b5 x6": observer name and number, in delivery order.
    std::string joined() const;
    void clear() { m_events.clear(); }

private:
    std::vector<RecordedNotify> m_events;
};

class RecordingObserver : public CNotificationDelegate {
public:
    using Action = std::function<void(RecordingObserver&)>;

    explicit RecordingObserver(std::string name, std::shared_ptr<NotifyLog> log = nullptr,
                               CNotificationCenter* bus = CNotificationCenter::getInstance());
    // Unregisters every number it registered through listen(); the bus must still exist.
    ~RecordingObserver() override;

    void listen(NOTIFY_TYPE type);
    void listen(std::initializer_list<NOTIFY_TYPE> types);
    void stop(NOTIFY_TYPE type);

    // Runs the action after recording an event of this number: the next one only, or every one.
    // The action may destroy this observer: nothing of it is touched afterwards.
    void onEvent(NOTIFY_TYPE type, Action action, bool everyTime = false);

    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    const std::string& name() const { return m_name; }
    CNotificationCenter* bus() const { return m_bus; }
    const NotifyLog& log() const { return *m_log; }
    NotifyLog& log() { return *m_log; }
    // This observer's events only.
    std::vector<RecordedNotify> received() const;

private:
    struct Scripted {
        NOTIFY_TYPE type;
        Action action;
        bool everyTime;
    };

    std::string m_name;
    std::shared_ptr<NotifyLog> m_log;
    CNotificationCenter* m_bus;
    std::set<NOTIFY_TYPE> m_listening;
    std::vector<Scripted> m_scripts;
};

} // namespace testsupport

#endif
