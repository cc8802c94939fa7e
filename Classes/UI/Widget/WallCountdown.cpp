/*
 * Clamps the requested time, keeps the end as microseconds of the time of day, and on each reading
 * moves the end back by any backward clock step before subtracting.
 */
#include "WallCountdown.h"

#include "platform/CCTime.h"

#include <algorithm>

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

} // namespace

void CWallCountdown::setSeconds(int64_t seconds)
{
    // Clamping before scaling keeps the product in range: 10^12 s times 10^6 is 10^18 µs, below
    // the int64 limit.
    _start(std::min(std::max<int64_t>(seconds, 0), kMaxSeconds) * kMicrosPerSecond);
}

void CWallCountdown::setMilliseconds(int64_t milliseconds)
{
    _start(std::min(std::max<int64_t>(milliseconds, 0), kMaxSeconds * 1000) * 1000);
}

void CWallCountdown::_start(int64_t micros)
{
    m_lastNowMicros = _timeOfDay();
    m_endMicros = m_lastNowMicros + micros;
}

int64_t CWallCountdown::remainingSeconds()
{
    // Read first: a clock set back moves the end.
    const int64_t now = _now();
    const int64_t left = m_endMicros - now;
    // Rounds up: 1 500 000 µs left gives 2, and 1 µs left gives 1.
    return left <= 0 ? 0 : (left + kMicrosPerSecond - 1) / kMicrosPerSecond;
}

int64_t CWallCountdown::_timeOfDay()
{
    engine::cc_timeval tv{};
    engine::CCTime::getTimeOfDay(&tv, nullptr);
    return tv.tv_sec * kMicrosPerSecond + tv.tv_usec;
}

int64_t CWallCountdown::_now()
{
    const int64_t now = _timeOfDay();
    if (now < m_lastNowMicros) {
        m_endMicros -= m_lastNowMicros - now;
    }
    m_lastNowMicros = now;
    return now;
}
