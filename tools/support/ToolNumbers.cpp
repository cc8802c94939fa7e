/*
 * Parses numbers from the command line where the whole text must be one decimal value inside an
 * inclusive range. errno is reset first, the parse has to consume at least one character and must
 * end at the terminator, and an overflowing, out-of-range or, for doubles, non-finite result fails
 * without changing value.
 */
#include "ToolNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace toolargs {

bool parseLong(const std::string& text, long minimum, long maximum, long& value)
{
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseDouble(const std::string& text, double minimum, double maximum, double& value)
{
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(parsed) || parsed < minimum ||
        parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace toolargs
