#ifndef CLASSES_UI_WIDGET_WALLCOUNTDOWN_H
#define CLASSES_UI_WIDGET_WALLCOUNTDOWN_H

#include <cstdint>

// A countdown to a moment the server gave as "time left", kept on the time of day
// (CCTime::getTimeOfDay) rather than counted in ticks: ticks stop while the client is in the
// background, the time of day does not. What is left never grows: when the clock is set back,
// the end moves back with it. Pages keep their own one-second selector for the text and read
// remainingSeconds() in it. Main thread only.
class CWallCountdown {
public:
    // Longer times are taken as this one (about 31 700 years), so that the end stays in range.
    static constexpr int64_t kMaxSeconds = 1000000000000LL;

    // Starts from `seconds` left now; 0 or less is over at once.
    void setSeconds(int64_t seconds);
    // Starts from `milliseconds` left now, kept to the millisecond.
    void setMilliseconds(int64_t milliseconds);
    // Whole seconds left, rounded up: 0 only once the end is reached, so that a one-second tick
    // started with the countdown shows N - 1, N - 2, ... as a count of ticks would.
    int64_t remainingSeconds();
    bool isOver() { return remainingSeconds() == 0; }

private:
    void _start(int64_t micros);
    static int64_t _timeOfDay();
    // The time of day in microseconds, with a clock set back since the last reading taken out of
    // the end.
    int64_t _now();

    int64_t m_endMicros = 0;
    int64_t m_lastNowMicros = 0;
};

#endif
