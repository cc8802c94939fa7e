#ifndef ENGINE_PLATFORM_CCTOUCHFORWARDER_H
#define ENGINE_PLATFORM_CCTOUCHFORWARDER_H

#include <cstdint>
#include <functional>
#include <map>

namespace engine {

enum class ccTouchPhase {
    kBegan,
    kMoved,
    kEnded,
    kCancelled,
};

// One platform touch: its platform id and its position in window coordinates, y down.
struct CCPlatformTouch {
    int64_t id;
    float x;
    float y;
};

// The rules between the platform's touches and the GL view, free of any windowing library:
// at most ten touches an event, platform ids turned into distinct ints while down, positions
// scaled to pixels. While the keyboard is shown, begins and moves are withheld (a begin asks
// for the keyboard to be dismissed); an end or cancel of a touch that went down before is
// delivered as a cancel, so its slot frees and nothing activates.
class CCTouchForwarder {
public:
    using Sink = std::function<void(ccTouchPhase phase, int num, int ids[], float xs[], float ys[])>;

    explicit CCTouchForwarder(Sink sink);

    void forward(ccTouchPhase phase, const CCPlatformTouch* touches, int count);

    // Window coordinates x this = pixels.
    void setScale(float scale) { m_scale = scale; }
    void setKeyboardShown(bool shown) { m_keyboardShown = shown; }
    bool isKeyboardShown() const { return m_keyboardShown; }
    // Called for a begin while the keyboard is shown.
    void setDismissCallback(std::function<void()> callback) { m_dismiss = std::move(callback); }

    int trackedCount() const { return static_cast<int>(m_ids.size()); }

    static const int kMaxTouchesPerEvent = 10;

private:
    int idFor(int64_t platformId);

    Sink m_sink;
    std::function<void()> m_dismiss;
    std::map<int64_t, int> m_ids;
    float m_scale = 1.0f;
    bool m_keyboardShown = false;
};

} // namespace engine

#endif
