#ifndef AUDIO_CDNOTIFICATIONS_H
#define AUDIO_CDNOTIFICATIONS_H

#include <functional>

// The audio module's own notifications, kept apart from the engine's notification centre so the
// audio stack has no reference-counted observers.
extern const char* const kCDN_AudioManagerInitialised;
extern const char* const kCDN_BadAlContext;
extern const char* const kCDN_AsynchLoadComplete;

class CDNotifications {
public:
    // Any thread. The owner is only a key for removeObserver.
    static void addObserver(const void* owner, const char* name, std::function<void()> callback);
    static void removeObserver(const void* owner);
    // Calls the observers of that name on the calling thread, outside the list's lock.
    static void post(const char* name);
};

#endif
