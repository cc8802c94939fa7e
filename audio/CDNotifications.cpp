/*
 * Keeps one process-wide list of name-keyed callbacks behind a single mutex, and tags each entry
 * with an owner pointer. Adding appends an entry, and removing drops every entry of that owner.
 * Posting copies the matching callbacks while holding the lock, then runs them on the caller's
 * thread after releasing it, so a callback may add or remove observers without deadlocking.
 */
#include "CDNotifications.h"

#include <mutex>
#include <string>
#include <vector>

const char* const kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";
const char* const kCDN_BadAlContext = "kCDN_BadAlContext";
const char* const kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

namespace {

struct Observer {
    const void* owner;
    std::string name;
    std::function<void()> callback;
};

// Function-local statics are built on first use, so an observer added during another file's static
// initialisation still finds the lock and list.
std::mutex& observerLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Observer>& observers()
{
    static std::vector<Observer> list;
    return list;
}

} // namespace

void CDNotifications::addObserver(const void* owner, const char* name, std::function<void()> callback)
{
    std::lock_guard<std::mutex> guard(observerLock());
    observers().push_back(Observer{owner, name, std::move(callback)});
}

void CDNotifications::removeObserver(const void* owner)
{
    std::lock_guard<std::mutex> guard(observerLock());
    auto& list = observers();
    for (auto it = list.begin(); it != list.end();) {
        it = it->owner == owner ? list.erase(it) : it + 1;
    }
}

void CDNotifications::post(const char* name)
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> guard(observerLock());
        for (const Observer& o : observers()) {
            // The comparison is by string content, since the name is stored as a std::string; an
            // observer added twice under one name is called twice.
            if (o.name == name) {
                calls.push_back(o.callback);
            }
        }
    }
    for (auto& call : calls) {
        call();
    }
}
