/*
 * Converts XML property lists to and from engine containers using tinyxml2. For reading, plistRoot
 * parses the document, then convertValue walks it recursively. The walk builds CCDictionary,
 * CCArray and CCString objects and drops values it cannot represent. For writing, writeValue and
 * writeDictionary emit only dictionaries, arrays and strings, and PlistPrinter keeps carriage
 * returns intact. ccShortestRealText gives each real read in its canonical text.
 */
#include "platform/linux/CCPlist.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace engine {

namespace {

CCObject* convertValue(const XMLElement* element);

std::string trimmed(const char* text)
{
    if (text == nullptr) {
        return std::string();
    }
    const char* begin = text;
    // Only space, tab, LF and CR are trimmed, from both ends. Null text reads as empty, which the
    // number parsers treat as not a number.
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') {
        ++begin;
    }
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) {
        --end;
    }
    return std::string(begin, end);
}

// Integer text as its decimal digits; false when it is not a whole number.
bool integerText(const char* text, std::string& out)
{
    std::string digits = trimmed(text);
    if (digits.empty()) {
        return false;
    }
    char buffer[32];
    char* end = nullptr;
    errno = 0;
    // Negative text goes through strtoll and the rest through strtoull, so both full ranges fit.
    // Re-printing gives canonical digits: " 007 " becomes 7, +5 becomes 5 and -0 becomes 0, while
    // 1.5 or an out-of-range value fails.
    if (digits[0] == '-') {
        long long value = std::strtoll(digits.c_str(), &end, 10);
        if (errno != 0 || *end != '\0') {
            return false;
        }
        std::snprintf(buffer, sizeof(buffer), "%lld", value);
    } else {
        unsigned long long value = std::strtoull(digits.c_str(), &end, 10);
        if (errno != 0 || *end != '\0') {
            return false;
        }
        std::snprintf(buffer, sizeof(buffer), "%llu", value);
    }
    out = buffer;
    return true;
}

bool realText(const char* text, std::string& out)
{
    std::string digits = trimmed(text);
    if (digits.empty()) {
        return false;
    }
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    // Trailing characters mean the text is not a real. Accepted values are re-spelled, so 0.50
    // reads as 0.5 and 3.0 as 3.
    if (*end != '\0') {
        return false;
    }
    out = ccShortestRealText(value);
    return true;
}

CCDictionary* convertDictionary(const XMLElement* element)
{
    CCDictionary* dict = new CCDictionary();
    // Only key elements start an entry, and the value is the next sibling element. A key followed
    // directly by another key is skipped, so that second key starts the next entry.
    for (const XMLElement* key = element->FirstChildElement(); key != nullptr; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) {
            continue;
        }
        const XMLElement* valueElement = key->NextSiblingElement();
        if (valueElement == nullptr) {
            break;
        }
        if (std::strcmp(valueElement->Name(), "key") == 0) {
            continue;
        }
        CCObject* value = convertValue(valueElement);
        if (value != nullptr) {
            // A key without text becomes the empty string; the reference convertValue gave is
            // released once the value is stored.
            dict->setObject(value, std::string(key->GetText() != nullptr ? key->GetText() : ""));
            value->release();
        }
        // Moving to the value makes the loop's advance step past it, so a value element is never
        // read as a key.
        key = valueElement;
    }
    return dict;
}

CCArray* convertArray(const XMLElement* element)
{
    CCArray* array = new CCArray();
    for (const XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        CCObject* value = convertValue(child);
        if (value != nullptr) {
            array->addObject(value);
            value->release();
        }
    }
    return array;
}

// A new object (one reference, the caller's), or null for values that are left out.
CCObject* convertValue(const XMLElement* element)
{
    const char* name = element->Name();
    std::string text;
    if (std::strcmp(name, "dict") == 0) {
        return convertDictionary(element);
    }
    if (std::strcmp(name, "array") == 0) {
        return convertArray(element);
    }
    if (std::strcmp(name, "string") == 0) {
        return new CCString(element->GetText() != nullptr ? element->GetText() : "");
    }
    if (std::strcmp(name, "integer") == 0) {
        // An integer or real whose text fails to parse is dropped rather than stored as a string.
        return integerText(element->GetText(), text) ? new CCString(text) : nullptr;
    }
    if (std::strcmp(name, "real") == 0) {
        return realText(element->GetText(), text) ? new CCString(text) : nullptr;
    }
    if (std::strcmp(name, "true") == 0) {
        return new CCString("1");
    }
    if (std::strcmp(name, "false") == 0) {
        return new CCString("0");
    }
    // date, data and anything unknown
    return nullptr;
}

// The one value element inside <plist>, or null.
const XMLElement* plistRoot(XMLDocument& doc, const unsigned char* data, size_t size)
{
    if (data == nullptr || size == 0) {
        return nullptr;
    }
    // doc belongs to the caller because the returned element lives inside it and must not outlive
    // it.
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    const XMLElement* plist = doc.RootElement();
    if (plist == nullptr || std::strcmp(plist->Name(), "plist") != 0) {
        return nullptr;
    }
    // Only the first element child is used; any further children of plist are ignored.
    return plist->FirstChildElement();
}

// A printer whose text keeps carriage returns: a reader turns a raw CR into a line feed, so
// each one is written as a character reference.
class PlistPrinter : public tinyxml2::XMLPrinter {
public:
    void pushText(const std::string& text)
    {
        size_t start = 0;
        // Example: a\rb is written as a, then the raw reference, then b. PushText escapes the
        // pieces but Write does not, so the reference is not escaped a second time.
        for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
            PushText(text.substr(start, cr - start).c_str());
            Write("&#13;");
            start = cr + 1;
        }
        PushText(text.substr(start).c_str());
    }
};

void writeValue(PlistPrinter& printer, CCObject* value);

void writeDictionary(PlistPrinter& printer, CCDictionary* dict)
{
    // Keys are unique in a property list: a repeated key (every integer key is "") keeps
    // its first place and its last value.
    std::vector<std::pair<std::string, CCObject*>> entries;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        CCObject* object = element->getObject();
        // Values other than dictionaries, arrays or strings have no form here, and they are
        // skipped before they can claim a key.
        if (dynamic_cast<CCDictionary*>(object) == nullptr && dynamic_cast<CCArray*>(object) == nullptr &&
            dynamic_cast<CCString*>(object) == nullptr) {
            continue;
        }
        std::string key = element->getStrKey();
        bool replaced = false;
        // A linear search keeps keys in the order they were first met.
        for (auto& entry : entries) {
            if (entry.first == key) {
                entry.second = object;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            entries.emplace_back(key, object);
        }
    }
    printer.OpenElement("dict");
    for (auto& entry : entries) {
        printer.OpenElement("key");
        printer.pushText(entry.first);
        printer.CloseElement();
        writeValue(printer, entry.second);
    }
    printer.CloseElement();
}

void writeValue(PlistPrinter& printer, CCObject* value)
{
    if (CCDictionary* dict = dynamic_cast<CCDictionary*>(value)) {
        writeDictionary(printer, dict);
    } else if (CCArray* array = dynamic_cast<CCArray*>(value)) {
        printer.OpenElement("array");
        CCObject* child = nullptr;
        // The walk stops at the first null element.
        CCARRAY_FOREACH(array, child)
        {
            if (dynamic_cast<CCDictionary*>(child) != nullptr || dynamic_cast<CCArray*>(child) != nullptr ||
                dynamic_cast<CCString*>(child) != nullptr) {
                writeValue(printer, child);
            }
        }
        printer.CloseElement();
    } else if (CCString* string = dynamic_cast<CCString*>(value)) {
        printer.OpenElement("string");
        printer.pushText(string->getCString());
        printer.CloseElement();
    }
}

} // namespace

std::string ccShortestRealText(double value)
{
    char buffer[64];
    // Tries 1 to 17 significant digits and keeps the first that reads back exactly. 2.5 prints as
    // 2 at one digit and fails, then succeeds at two digits as 2.5. If none matches, the 17-digit
    // text is returned.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

CCDictionary* ccPlistReadDictionary(const unsigned char* data, size_t size)
{
    XMLDocument doc;
    const XMLElement* root = plistRoot(doc, data, size);
    // Null for unparsable data, a root other than plist, or a first value that is not a dict.
    if (root == nullptr || std::strcmp(root->Name(), "dict") != 0) {
        return nullptr;
    }
    return convertDictionary(root);
}

CCArray* ccPlistReadArray(const unsigned char* data, size_t size)
{
    XMLDocument doc;
    const XMLElement* root = plistRoot(doc, data, size);
    if (root == nullptr || std::strcmp(root->Name(), "array") != 0) {
        return nullptr;
    }
    return convertArray(root);
}

std::string ccPlistWriteDictionary(CCDictionary* dict)
{
    PlistPrinter printer;
    // Declaration without a byte-order mark, then the doctype, then a plist element holding one
    // dict.
    printer.PushHeader(false, true);
    printer.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    if (dict != nullptr) {
        writeDictionary(printer, dict);
    } else {
        // A null dictionary still yields a valid document with an empty dict.
        printer.OpenElement("dict");
        printer.CloseElement();
    }
    printer.CloseElement();
    // CStrSize counts the terminating NUL, which is not part of the returned text.
    return std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}

} // namespace engine
