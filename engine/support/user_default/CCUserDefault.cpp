/*
 * Keeps user settings in CCSettingsStore while draining an older XML file of them. Each getter
 * first looks for the key in the legacy file. If the key is there, its value moves into the store,
 * the element is removed and the file is saved; otherwise the store is read with the caller's
 * default. Each setter removes any legacy element for the key before writing the store, because a
 * getter prefers the legacy value and would otherwise bring a stale one back. The legacy path is
 * built lazily from CCSettingsStore::legacyFolder() and cached in static state, and every lookup
 * parses the file from disk again.
 */
#include "support/user_default/CCUserDefault.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCSettingsStore.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

CCUserDefault* CCUserDefault::m_spUserDefault = nullptr;
std::string CCUserDefault::m_sFilePath;
// Guards m_sFilePath; initXMLFilePath builds the path once per true-to-false cycle of this flag.
bool CCUserDefault::m_sbIsFilePathInitialized = false;

namespace {

const char* const kLegacyFileName = "UserDefault.xml";

// One lookup in the legacy file: the document it read and the element for the key, if any.
struct LegacyNode {
    std::unique_ptr<tinyxml2::XMLDocument> document;
    tinyxml2::XMLElement* element = nullptr;
};

// A null key or a missing legacy file gives an empty result with no document. Otherwise the whole
// file is read through CCFileUtils and parsed with whitespace kept, and the first direct child of
// the root whose name equals pKey is returned. With duplicate keys only the first is found; the
// next one surfaces on a later call, after the first has been removed.
LegacyNode getXMLNodeForKey(const char* pKey)
{
    LegacyNode found;
    if (pKey == nullptr || !CCUserDefault::isXMLFileExist()) {
        return found;
    }
    const std::string& path = CCUserDefault::getXMLFilePath();
    // The document lives in the result so the element pointer stays valid after return; both go
    // away together when the LegacyNode is destroyed.
    found.document.reset(new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE));

    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (data == nullptr || size == 0) {
        delete[] data;
        CCLog("can not read xml file");
        return found;
    }
    found.document->Parse(reinterpret_cast<const char*>(data), size);
    delete[] data;

    tinyxml2::XMLElement* root = found.document->RootElement();
    if (root == nullptr) {
        CCLog("read root node error");
        return found;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (node == nullptr) {
        // Every value has moved to the store: the old file has done its work.
        std::remove(path.c_str());
        return found;
    }
    for (; node != nullptr; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Name(), pKey) == 0) {
            found.element = node;
            break;
        }
    }
    return found;
}

// Unlinking the element from its parent frees it inside the document; the whole document is then
// written back to the legacy path in non-compact form. Nothing happens when no element was found.
void deleteNode(LegacyNode& legacy)
{
    if (legacy.element != nullptr) {
        legacy.element->Parent()->DeleteChild(legacy.element);
        legacy.element = nullptr;
        legacy.document->SaveFile(CCUserDefault::getXMLFilePath().c_str(), false);
    }
}

// The legacy element's text, when it has any content; the element is removed either way.
bool takeLegacyText(const char* pKey, std::string& text)
{
    LegacyNode legacy = getXMLNodeForKey(pKey);
    if (legacy.element == nullptr) {
        return false;
    }
    // An element with no child node, such as an empty tag, counts as no value, so the getter falls
    // back to the store, yet the element is still removed.
    bool hasValue = legacy.element->FirstChild() != nullptr;
    if (hasValue) {
        const char* value = legacy.element->GetText();
        text = value != nullptr ? value : "";
    }
    deleteNode(legacy);
    return hasValue;
}

void dropLegacyValue(const char* pKey)
{
    LegacyNode legacy = getXMLNodeForKey(pKey);
    deleteNode(legacy);
}

} // namespace

CCUserDefault::CCUserDefault() = default;

CCUserDefault::~CCUserDefault() = default;

// The legacy path is made ready on every call, before the single, lazily created instance is
// handed out.
CCUserDefault* CCUserDefault::sharedUserDefault()
{
    initXMLFilePath();
    if (m_spUserDefault == nullptr) {
        m_spUserDefault = new CCUserDefault();
    }
    return m_spUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    CC_SAFE_DELETE(m_spUserDefault);
    // The next instance looks the caches folder up again (it may have been set meanwhile).
    m_sbIsFilePathInitialized = false;
}

void CCUserDefault::initXMLFilePath()
{
    if (!m_sbIsFilePathInitialized) {
        m_sFilePath = CCSettingsStore::legacyFolder() + kLegacyFileName;
        m_sbIsFilePathInitialized = true;
    }
}

const std::string& CCUserDefault::getXMLFilePath()
{
    initXMLFilePath();
    return m_sFilePath;
}

bool CCUserDefault::isXMLFileExist()
{
    FILE* fp = std::fopen(getXMLFilePath().c_str(), "r");
    if (fp == nullptr) {
        return false;
    }
    std::fclose(fp);
    return true;
}

bool CCUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

// Legacy text counts as true only when it is exactly "true": for example "1" or "TRUE" migrates as
// false. A migrated value is synchronized at once, while the setters leave that to flush().
bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    if (pKey == nullptr) {
        return defaultValue;
    }
    std::string text;
    if (takeLegacyText(pKey, text)) {
        bool value = text == "true";
        CCSettingsStore::shared()->setBool(pKey, value);
        CCSettingsStore::shared()->synchronize();
        return value;
    }
    bool value = defaultValue;
    // value starts as the caller's default and is handed to the store to overwrite.
    CCSettingsStore::shared()->getBool(pKey, value);
    return value;
}

int CCUserDefault::getIntegerForKey(const char* pKey)
{
    return getIntegerForKey(pKey, 0);
}

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    if (pKey == nullptr) {
        return defaultValue;
    }
    std::string text;
    if (takeLegacyText(pKey, text)) {
        // Legacy text is turned into a number by CCSettingsStore::leadingInteger, not by a strict
        // parse.
        int value = CCSettingsStore::leadingInteger(text);
        CCSettingsStore::shared()->setInteger(pKey, value);
        CCSettingsStore::shared()->synchronize();
        return value;
    }
    int value = defaultValue;
    CCSettingsStore::shared()->getInteger(pKey, value);
    return value;
}

std::string CCUserDefault::getStringForKey(const char* pKey)
{
    return getStringForKey(pKey, "");
}

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    if (pKey == nullptr) {
        return defaultValue;
    }
    std::string text;
    // Text taken from the legacy file is returned as is, after it has been copied into the store.
    if (takeLegacyText(pKey, text)) {
        CCSettingsStore::shared()->setString(pKey, text);
        CCSettingsStore::shared()->synchronize();
        return text;
    }
    std::string value = defaultValue;
    CCSettingsStore::shared()->getString(pKey, value);
    return value;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    if (pKey == nullptr) {
        return;
    }
    // Dropping the legacy element first means the next get reads this value from the store instead
    // of the old file.
    dropLegacyValue(pKey);
    CCSettingsStore::shared()->setBool(pKey, value);
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value)
{
    if (pKey == nullptr) {
        return;
    }
    dropLegacyValue(pKey);
    CCSettingsStore::shared()->setInteger(pKey, value);
}

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    if (pKey == nullptr) {
        return;
    }
    dropLegacyValue(pKey);
    CCSettingsStore::shared()->setString(pKey, value);
}

// The setters only write to the store; this is where the store is synchronized.
void CCUserDefault::flush()
{
    CCSettingsStore::shared()->synchronize();
}

} // namespace engine
