#ifndef TOOLS_SUPPORT_TOOLNUMBERS_H
#define TOOLS_SUPPORT_TOOLNUMBERS_H

#include <string>

// Numbers on the command lines of the tools: the whole text is the number, within its range.
namespace toolargs {

// A decimal whole number from `minimum` to `maximum`; `value` is left alone on failure.
bool parseLong(const std::string& text, long minimum, long maximum, long& value);
// A finite decimal number from `minimum` to `maximum`; `value` is left alone on failure.
bool parseDouble(const std::string& text, double minimum, double maximum, double& value);

} // namespace toolargs

#endif
