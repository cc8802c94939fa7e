/*
 * Keeps the process-wide tick callbacks and life-cycle listeners, each in a Registry that hands
 * out increasing ids and runs its entries in the order added. The life-cycle steps are a settings
 * flush, the delegate call and then the listeners.
 */
#include "platform/CCApplication.h"

#include "support/user_default/CCUserDefault.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

// Entries stay in insertion order; ids count up from 1 in each registry, so the two registries can
// hand out equal ids.
template <typename Callback>
class Registry {
public:
    int add(Callback callback)
    {
        m_entries.emplace_back(++m_lastId, std::move(callback));
        return m_lastId;
    }

    // An unknown id does nothing; ids are not repeated, so the first match is the only one.
    void remove(int id)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == id) {
                m_entries.erase(it);
                return;
            }
        }
    }

    // Each entry present when the pass starts and still present when its turn comes runs once.
    template <typename... Args>
    void run(Args... args)
    {
        // The ids are copied first: entries added during the pass wait for the next pass, and each
        // id is looked up again, so one removed earlier in the pass is skipped.
        std::vector<int> ids;
        ids.reserve(m_entries.size());
        for (const auto& entry : m_entries) {
            ids.push_back(entry.first);
        }
        for (int id : ids) {
            for (const auto& entry : m_entries) {
                if (entry.first == id) {
                    // A copy: the callback may remove itself while it runs.
                    Callback callback = entry.second;
                    callback(args...);
                    break;
                }
            }
        }
    }

private:
    std::vector<std::pair<int, Callback>> m_entries;
    int m_lastId = 0;
};

// Built on first use, so no static initialization order across files is involved.
Registry<std::function<void()>>& tickCallbacks()
{
    static Registry<std::function<void()>> registry;
    return registry;
}

Registry<std::function<void(ccApplicationEvent)>>& eventListeners()
{
    static Registry<std::function<void(ccApplicationEvent)>> registry;
    return registry;
}

} // namespace

void CCApplication::enterBackground()
{
    // Settings reach the disk before the system may end a backgrounded process.
    CCUserDefault::sharedUserDefault()->flush();
    applicationDidEnterBackground();
    notifyEventListeners(ccApplicationEvent::kEnterBackground);
}

void CCApplication::enterForeground()
{
    applicationWillEnterForeground();
    notifyEventListeners(ccApplicationEvent::kEnterForeground);
}

void CCApplication::quit()
{
    CCUserDefault::sharedUserDefault()->flush();
    // Listeners hear of the exit before applicationExit ends the process.
    notifyEventListeners(ccApplicationEvent::kExit);
    applicationExit();
}

int CCApplication::addTickCallback(std::function<void()> callback)
{
    return tickCallbacks().add(std::move(callback));
}

void CCApplication::removeTickCallback(int id)
{
    tickCallbacks().remove(id);
}

void CCApplication::runTickCallbacks()
{
    tickCallbacks().run();
}

int CCApplication::addEventListener(std::function<void(ccApplicationEvent)> listener)
{
    return eventListeners().add(std::move(listener));
}

void CCApplication::removeEventListener(int id)
{
    eventListeners().remove(id);
}

void CCApplication::notifyEventListeners(ccApplicationEvent event)
{
    eventListeners().run(event);
}

} // namespace engine
