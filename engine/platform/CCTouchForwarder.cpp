/*
 * Turns platform touch events into the int-id arrays the sink expects. forward caps an event at
 * ten touches, scales positions, and tracks platform ids in m_ids from begin to end or cancel.
 * While the keyboard is shown, only lifts of tracked touches go through, and they go as cancels.
 */
#include "platform/CCTouchForwarder.h"

#include <utility>

namespace engine {

CCTouchForwarder::CCTouchForwarder(Sink sink) : m_sink(std::move(sink)) {}

int CCTouchForwarder::idFor(int64_t platformId)
{
    auto found = m_ids.find(platformId);
    if (found != m_ids.end()) {
        return found->second;
    }
    // The smallest int not held by a touch that is down.
    int candidate = 0;
    // Restarts the scan whenever the candidate is taken. For example, with held ids {1, 0}, 0 is
    // taken so the candidate becomes 1, then a rescan finds 1 taken and the result is 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& entry : m_ids) {
            if (entry.second == candidate) {
                ++candidate;
                taken = true;
                break;
            }
        }
    }
    m_ids[platformId] = candidate;
    return candidate;
}

void CCTouchForwarder::forward(ccTouchPhase phase, const CCPlatformTouch* touches, int count)
{
    if (touches == nullptr || count <= 0) {
        return;
    }
    // Touches past the tenth are dropped here and never enter m_ids, so their later moves and
    // lifts are skipped too.
    if (count > kMaxTouchesPerEvent) {
        count = kMaxTouchesPerEvent;
    }
    int ids[kMaxTouchesPerEvent];
    float xs[kMaxTouchesPerEvent];
    float ys[kMaxTouchesPerEvent];
    int n = 0;
    const bool lift = phase == ccTouchPhase::kEnded || phase == ccTouchPhase::kCancelled;
    if (m_keyboardShown) {
        if (phase == ccTouchPhase::kBegan) {
            if (m_dismiss) {
                m_dismiss();
            }
            return;
        }
        if (!lift) {
            return;
        }
        // Lifts of touches that went down before the keyboard opened: free their slots.
        for (int i = 0; i < count; ++i) {
            auto found = m_ids.find(touches[i].id);
            if (found != m_ids.end()) {
                ids[n] = found->second;
                xs[n] = touches[i].x * m_scale;
                ys[n] = touches[i].y * m_scale;
                ++n;
                m_ids.erase(found);
            }
        }
        if (n > 0) {
            // Sent as a cancel, whatever the platform phase was.
            m_sink(ccTouchPhase::kCancelled, n, ids, xs, ys);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (phase != ccTouchPhase::kBegan && m_ids.find(touches[i].id) == m_ids.end()) {
            // Never seen going down (or went down beyond the cap): nothing to move or lift.
            continue;
        }
        // A repeated begin for an id that is already down reuses its slot rather than taking a new
        // one.
        ids[n] = idFor(touches[i].id);
        xs[n] = touches[i].x * m_scale;
        ys[n] = touches[i].y * m_scale;
        ++n;
        if (lift) {
            // Erased after idFor, so the freed int can be handed out by a later begin.
            m_ids.erase(touches[i].id);
        }
    }
    if (n > 0) {
        m_sink(phase, n, ids, xs, ys);
    }
}

} // namespace engine
