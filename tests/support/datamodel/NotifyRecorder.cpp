/*
 * Records event-bus notifications for tests. Each RecordingObserver registers for notification
 * numbers on a bus. On delivery it copies the payload fields it can read into a RecordedNotify and
 * appends that to a NotifyLog, which several observers may share. It then runs any scripted
 * actions due for that number. The shared log stamps each entry with its position, which gives one
 * delivery order across all observers.
 */
#include "NotifyRecorder.h"

#include "EquipData.h"
#include "PlayerData.h"

namespace testsupport {

std::vector<int> NotifyLog::types() const
{
    std::vector<int> types;
    for (const RecordedNotify& e : m_events) {
        types.push_back(e.type);
    }
    return types;
}

std::string NotifyLog::joined() const
{
    std::string text;
    for (const RecordedNotify& e : m_events) {
        if (!text.empty()) {
            text += ' ';
        }
        // Name and number run together with no separator; for example, observer "a" receiving
        // number 5 gives "a5".
        text += e.observer + std::to_string(static_cast<int>(e.type));
    }
    return text;
}

RecordingObserver::RecordingObserver(std::string name, std::shared_ptr<NotifyLog> log, CNotificationCenter* bus)
    : m_name(std::move(name)), m_log(log ? std::move(log) : std::make_shared<NotifyLog>()), m_bus(bus)
{}

RecordingObserver::~RecordingObserver()
{
    // Unregisters only the numbers still in the set, since stop() has already removed the others.
    for (NOTIFY_TYPE type : m_listening) {
        m_bus->unregisterNotification(type, this);
    }
}

void RecordingObserver::listen(NOTIFY_TYPE type)
{
    m_listening.insert(type);
    m_bus->registerNotification(type, this);
}

void RecordingObserver::listen(std::initializer_list<NOTIFY_TYPE> types)
{
    for (NOTIFY_TYPE type : types) {
        listen(type);
    }
}

void RecordingObserver::stop(NOTIFY_TYPE type)
{
    m_listening.erase(type);
    m_bus->unregisterNotification(type, this);
}

void RecordingObserver::onEvent(NOTIFY_TYPE type, Action action, bool everyTime)
{
    m_scripts.push_back(Scripted{type, std::move(action), everyTime});
}

std::vector<RecordedNotify> RecordingObserver::received() const
{
    std::vector<RecordedNotify> mine;
    for (const RecordedNotify& e : m_log->events()) {
        if (e.observer == m_name) {
            mine.push_back(e);
        }
    }
    return mine;
}

void RecordingObserver::notifyEvent(NOTIFY_TYPE type, void* data)
{
    RecordedNotify event;
    event.observer = m_name;
    event.type = type;
    // Recorded first, so an event with a null payload is still logged, with all decoded fields at
    // their defaults.
    event.isNull = data == nullptr;
    if (data) {
        switch (type) {
        case NOTIFY_SILVER_CHANGED:
        case NOTIFY_GOLDEN_CHANGED: {
            const auto* record = static_cast<const AMOUNT_CHANGED*>(data);
            event.oldAmount = record->oldAmount;
            event.newAmount = record->newAmount;
            break;
        }
        case NOTIFY_ATTR_CHANGED:
            for (const Attr& attr : static_cast<const ATTR_CHANGED*>(data)->attrs) {
                event.entries.emplace_back(attr.attrid(), attr.attrvalue());
            }
            break;
        case NOTIFY_JOB_CHANGED:
            for (const JobType& job : static_cast<const JOBTYPE_CHANGED*>(data)->jobs) {
                event.entries.emplace_back(job.type(), job.job());
            }
            break;
        case NOTIFY_EQUIP_CHANGED: {
            const auto* record = static_cast<const EQUIP_CHANGED*>(data);
            event.added = record->added;
            event.ids.assign(record->ids.begin(), record->ids.end());
            break;
        }
        case NOTIFY_ACTIVITY_BUBBLE:
            // The pointer value is the index itself and is never dereferenced.
            event.index = reinterpret_cast<intptr_t>(data);
            break;
        default:
            break;
        }
    }
    // The event is logged before any action runs, so an action already sees its own event in the
    // log.
    m_log->add(std::move(event));

    // Copied out: an action may destroy this observer, and with it the script list; such an
    // action must be the last one due.
    std::vector<Action> due;
    for (auto it = m_scripts.begin(); it != m_scripts.end();) {
        if (it->type != type) {
            ++it;
            continue;
        }
        due.push_back(it->action);
        // One-shot scripts are erased as they are collected, so an action that re-delivers the
        // same number does not run them again.
        it = it->everyTime ? it + 1 : m_scripts.erase(it);
    }
    // Actions run in the order they were scripted. Scripts added by an action are not in this
    // copy, so they wait for the next delivery.
    for (Action& action : due) {
        action(*this);
    }
}

} // namespace testsupport
