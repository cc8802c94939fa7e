#ifndef TESTS_SUPPORT_IMAGES_PLIST_H
#define TESTS_SUPPORT_IMAGES_PLIST_H

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A property-list value to write fixtures with.
struct PlistValue {
    enum Kind { String, Integer, Real, Bool, Array, Dict } kind = String;
    std::string text;
    std::vector<PlistValue> items;
    std::vector<std::pair<std::string, PlistValue>> entries;
};

PlistValue pString(const std::string& text);
PlistValue pInt(long value);
PlistValue pReal(double value);
PlistValue pBool(bool value);
PlistValue pArray(std::vector<PlistValue> items);
PlistValue pDict(std::vector<std::pair<std::string, PlistValue>> entries);

// The XML property-list document with `root` as its top value.
std::string plistXml(const PlistValue& root);

} // namespace testsupport

#endif
