#ifndef ENGINE_PLATFORM_LINUX_CCPLIST_H
#define ENGINE_PLATFORM_LINUX_CCPLIST_H

#include <cstddef>
#include <string>

namespace engine {

class CCArray;
class CCDictionary;

// Property lists are downloads: a longer file is refused before it is read.
constexpr unsigned long kMaxPlistBytes = 16ul * 1024 * 1024;

// XML property lists. Numbers and booleans read as CCString text (integers as decimal digits,
// reals as the shortest text that reads back the same, true as 1, false as 0); date and data
// values are left out. The results are new objects owned by the caller.
CCDictionary* ccPlistReadDictionary(const unsigned char* data, size_t size);
// Null when the root is not an array.
CCArray* ccPlistReadArray(const unsigned char* data, size_t size);

// Dictionaries, arrays and strings as a property-list document; other values are left out.
std::string ccPlistWriteDictionary(CCDictionary* dict);

// The shortest decimal text that reads back as exactly this value.
std::string ccShortestRealText(double value);

} // namespace engine

#endif
