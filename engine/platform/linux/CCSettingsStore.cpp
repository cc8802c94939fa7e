/*
 * Keeps a process-wide table of boolean, integer and string settings in memory and persists it as
 * an XML property list in the writable folder. shared creates the one store on first use and loads
 * the file. Getters convert between the three kinds on read, and setters replace an entry
 * entirely. Nothing reaches disk until synchronize rewrites the whole table. purge deletes the
 * store, so the next shared call reloads from disk.
 */
#include "platform/CCSettingsStore.h"

#include "platform/linux/CCAtomicFile.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// A plain pointer: it may still be purged from other static destructors at exit.
CCSettingsStore* s_store = nullptr;

const char* const kStoreFileName = "settings.plist";

// True for texts that start (after blanks, a sign and zeros) with 1-9, Y or T.
bool leadingTruth(const std::string& text)
{
    // Examples: "  -007" and "yes" are true, while "0", "no", "+" and empty text are false.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    char c = text[i];
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

// XML text with every blank and control character as a character reference, so the reader
// neither drops a whitespace-only value nor folds line ends.
std::string escapedText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // Every byte up to 0x20, space included, becomes a numeric reference, so a b is
            // written as a&#32;b. Bytes above 0x7F pass through unchanged, so UTF-8 text survives.
            if (c <= 0x20) {
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += ch;
            }
        }
    }
    return out;
}

} // namespace

CCSettingsStore* CCSettingsStore::shared()
{
    if (s_store == nullptr) {
        // Created lazily, and load runs only on this first call, so later changes to the file are
        // not seen until purge.
        s_store = new CCSettingsStore();
        s_store->load();
    }
    return s_store;
}

void CCSettingsStore::purge()
{
    delete s_store;
    s_store = nullptr;
}

std::string CCSettingsStore::storePath()
{
    // The file name is appended directly to the expanded writable path.
    return CCFileUtilsLinux::expandHome(CCFileUtils::sharedFileUtils()->getWritablePath()) + kStoreFileName;
}

std::string CCSettingsStore::legacyFolder()
{
    return CCFileUtilsLinux::expandHome(CCFileUtilsLinux::getCachesPath());
}

int CCSettingsStore::leadingInteger(const std::string& text)
{
    // Reads the leading decimal number and clamps it to int: 12abc gives 12, text without digits
    // gives 0, and 3000000000 gives INT_MAX.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

CCSettingsStore::CCSettingsStore() = default;

void CCSettingsStore::load()
{
    m_values.clear();
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(storePath().c_str(), "rb", &size);
    if (data == nullptr) {
        return;
    }
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError status = doc.Parse(reinterpret_cast<const char*>(data), size);
    // tinyxml2 parses from its own copy of the text, so the file buffer is freed before the walk.
    delete[] data;
    // A damaged store reads as empty; the next synchronize replaces it.
    if (status != tinyxml2::XML_SUCCESS) {
        return;
    }
    const tinyxml2::XMLElement* plist = doc.RootElement();
    // Only the first dict under the root element is read, and the root's name is not checked.
    const tinyxml2::XMLElement* dict = plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) {
        return;
    }
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        // A key whose next element is another key reaches the else branch and is skipped; the
        // outer advance then finds that next key.
        const tinyxml2::XMLElement* valueElement = key->NextSiblingElement();
        if (valueElement == nullptr) {
            break;
        }
        std::string name = key->GetText() != nullptr ? key->GetText() : "";
        const char* tag = valueElement->Name();
        const char* text = valueElement->GetText() != nullptr ? valueElement->GetText() : "";
        Value value;
        if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            value.kind = Kind::kBool;
            value.boolValue = tag[0] == 't';
        } else if (std::strcmp(tag, "integer") == 0) {
            value.kind = Kind::kInteger;
            value.intValue = leadingInteger(text);
        } else if (std::strcmp(tag, "string") == 0) {
            value.kind = Kind::kString;
            value.stringValue = text;
        } else {
            // Any other value tag, such as real, date, data or a nested container, is not kept.
            continue;
        }
        // A repeated key keeps the value from its last occurrence.
        m_values[name] = value;
    }
}

bool CCSettingsStore::has(const std::string& key) const
{
    return m_values.count(key) != 0;
}

bool CCSettingsStore::getBool(const std::string& key, bool& out) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return false;
    }
    switch (it->second.kind) {
    case Kind::kBool:
        out = it->second.boolValue;
        break;
    case Kind::kInteger:
        out = it->second.intValue != 0;
        break;
    case Kind::kString:
        out = leadingTruth(it->second.stringValue);
        break;
    }
    // Each getter leaves out untouched and returns false only when the key is absent; a stored
    // value of any kind converts.
    return true;
}

bool CCSettingsStore::getInteger(const std::string& key, int& out) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return false;
    }
    switch (it->second.kind) {
    case Kind::kBool:
        out = it->second.boolValue ? 1 : 0;
        break;
    case Kind::kInteger:
        out = it->second.intValue;
        break;
    case Kind::kString:
        out = leadingInteger(it->second.stringValue);
        break;
    }
    return true;
}

bool CCSettingsStore::getString(const std::string& key, std::string& out) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return false;
    }
    switch (it->second.kind) {
    case Kind::kBool:
        out = it->second.boolValue ? "1" : "0";
        break;
    case Kind::kInteger:
        out = std::to_string(it->second.intValue);
        break;
    case Kind::kString:
        out = it->second.stringValue;
        break;
    }
    return true;
}

void CCSettingsStore::setBool(const std::string& key, bool value)
{
    Value& v = m_values[key];
    // Resetting to a fresh Value first clears the fields of the previous kind, such as an old
    // string left behind a new bool.
    v = Value();
    v.kind = Kind::kBool;
    v.boolValue = value;
}

void CCSettingsStore::setInteger(const std::string& key, int value)
{
    Value& v = m_values[key];
    v = Value();
    v.kind = Kind::kInteger;
    v.intValue = value;
}

void CCSettingsStore::setString(const std::string& key, const std::string& value)
{
    Value& v = m_values[key];
    v = Value();
    v.kind = Kind::kString;
    v.stringValue = value;
}

bool CCSettingsStore::synchronize()
{
    // Keys and values are escaped text content, never element names.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& entry : m_values) {
        text += "\t<key>" + escapedText(entry.first) + "</key>\n\t";
        switch (entry.second.kind) {
        case Kind::kBool:
            text += entry.second.boolValue ? "<true/>" : "<false/>";
            break;
        case Kind::kInteger:
            // Integers are written in decimal, and load reads them back through leadingInteger
            // with clamping.
            text += "<integer>" + std::to_string(entry.second.intValue) + "</integer>";
            break;
        case Kind::kString:
            text += "<string>" + escapedText(entry.second.stringValue) + "</string>";
            break;
        }
        text += "\n";
    }
    text += "</dict>\n</plist>\n";
    // The whole document is rebuilt from the table on each call and handed to
    // ccWriteFileAtomically, whose result is returned unchanged.
    return ccWriteFileAtomically(storePath(), text, 0600);
}

} // namespace engine
