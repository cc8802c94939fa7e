#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXNUMBERS_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXNUMBERS_H

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace tmx {

// Numbers in a downloaded map may be anything: reads and conversions saturate instead of
// overflowing, and an empty or malformed text reads as 0 (as atoi and atof would).

inline int readInt(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

inline float toFloat(double value)
{
    if (std::isnan(value)) {
        return 0.0f;
    }
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

inline float readFloat(const std::string& text)
{
    return toFloat(std::strtod(text.c_str(), nullptr));
}

// Truncated towards zero, within the range of int.
inline int truncateToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Whole tiles of a size read from a map: 0 unless at least 1, at most UINT_MAX.
inline unsigned int wholeTiles(float size)
{
    if (!(size >= 1.0f)) {
        return 0;
    }
    if (size >= 4294967296.0f) {
        return UINT_MAX;
    }
    return static_cast<unsigned int>(size);
}

} // namespace tmx
} // namespace engine

#endif
