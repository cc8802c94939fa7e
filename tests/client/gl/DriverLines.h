#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace clienttest {

// The lines of a driver's output that begin with `prefix`, in order.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace clienttest
