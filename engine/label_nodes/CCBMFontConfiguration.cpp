/*
 * Reads a bitmap-font description text into a configuration: padding, line height, page image
 * path, per-glyph rectangles and metrics, kerning pairs, and the set of glyph codes.
 * FNTConfigLoadFile caches configurations by file name in one process-wide dictionary, built on
 * first use. The cache lasts until FNTConfigRemoveCache empties and releases it. Parsing goes line
 * by line; each line is sent to a handler by its leading words, and the handlers pull `key=value`
 * fields out with the helpers in the anonymous namespace.
 */
#include "label_nodes/CCLabelBMFont.h"

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Created lazily by the first load and reset to null by FNTConfigRemoveCache.
CCDictionary* s_configurations = nullptr;

// The value of `key` in the line: from the key's first occurrence up to the next blank.
// Empty when the key is missing.
std::string valueOf(const std::string& line, const char* key)
{
    // Example: the line "common lineHeight=32 base=26" with key "lineHeight=" gives "32". The
    // value runs from just after the key to the next blank, or to the end of the line.
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t from = at + std::strlen(key);
    const size_t end = line.find(' ', from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Bounded integer scanning: no digits leave `out` as it was; values past the range saturate.
bool scanLong(const char* text, long* out, const char** rest = nullptr)
{
    char* end = nullptr;
    errno = 0;
    // When the value overflows, strtol returns LONG_MAX or LONG_MIN; that is the saturation
    // described above.
    const long v = std::strtol(text, &end, 10);
    // When end equals text, no digits were read, for example with an empty or missing value.
    if (end == text) {
        return false;
    }
    *out = v;
    if (rest != nullptr) {
        *rest = end;
    }
    return true;
}

int clampInt(long v)
{
    // Where long is 64 bits, 5000000000 becomes INT_MAX. Where long is 32 bits, neither comparison
    // can ever hold.
    return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

int readInt(const std::string& line, const char* key)
{
    long v = 0;
    const std::string value = valueOf(line, key);
    // A missing key gives an empty value, which scans as no digits and yields 0.
    return scanLong(value.c_str(), &v) ? clampInt(v) : 0;
}

short readShort(const std::string& line, const char* key)
{
    long v = 0;
    const std::string value = valueOf(line, key);
    if (!scanLong(value.c_str(), &v)) {
        return 0;
    }
    // Values are clamped to the short range, so xoffset=40000 becomes 32767.
    return static_cast<short>(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
}

float readFloat(const std::string& line, const char* key)
{
    const std::string value = valueOf(line, key);
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    // strtof also reads "inf", "nan" and overflows: a glyph rectangle holds finite numbers only.
    return end == value.c_str() || !std::isfinite(v) ? 0.0f : v;
}

} // namespace

CCBMFontConfiguration* FNTConfigLoadFile(const char* file)
{
    // A null name returns before the cache is even created.
    if (file == nullptr) {
        return nullptr;
    }
    if (s_configurations == nullptr) {
        s_configurations = new CCDictionary();
    }
    // A cache hit hands back the same object every time. Callers such as CCLabelBMFont retain it
    // themselves.
    auto* cached = static_cast<CCBMFontConfiguration*>(s_configurations->objectForKey(std::string(file)));
    if (cached != nullptr) {
        return cached;
    }
    CCBMFontConfiguration* configuration = CCBMFontConfiguration::create(file);
    // A file that fails to parse is not cached, so the next call tries it again.
    if (configuration != nullptr) {
        s_configurations->setObject(configuration, std::string(file));
    }
    return configuration;
}

void FNTConfigRemoveCache()
{
    if (s_configurations != nullptr) {
        s_configurations->removeAllObjects();
        // The pointer is nulled, so the next load builds a fresh dictionary.
        CC_SAFE_RELEASE_NULL(s_configurations);
    }
}

CCBMFontConfiguration::CCBMFontConfiguration() : m_nCommonHeight(0), m_pCharacterSet(nullptr) {}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeFontDefDictionary();
    purgeKerningDictionary();
    m_sAtlasName.clear();
    // The character set comes from parseConfigFile and is owned by this configuration.
    delete m_pCharacterSet;
}

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* FNTfile)
{
    auto* configuration = new CCBMFontConfiguration();
    if (configuration->initWithFNTfile(FNTfile)) {
        configuration->autorelease();
        return configuration;
    }
    // On failure the object has not been autoreleased, so it is deleted directly.
    delete configuration;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* FNTfile)
{
    m_pCharacterSet = parseConfigFile(FNTfile);
    return m_pCharacterSet != nullptr;
}

int CCBMFontConfiguration::kerningKey(unsigned int first, unsigned int second)
{
    // Only the low 16 bits of each code survive. Example: first 65 and second 86 give 65·65536 +
    // 86 = 4259926.
    return static_cast<int>((first << 16) | (second & 0xffffu));
}

std::set<unsigned int>* CCBMFontConfiguration::parseConfigFile(const char* controlFile)
{
    if (controlFile == nullptr) {
        return nullptr;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(controlFile);
    unsigned long size = 0;
    // The read is capped at kMaxFileBytes. A null result with a size above the cap is logged as
    // too large; any other null result fails without a log.
    unsigned char* data = files->getFileData(fullPath.c_str(), "rb", &size, kMaxFileBytes);
    if (data == nullptr) {
        if (size > kMaxFileBytes) {
            CCLog("bitmap font %s: %lu bytes, more than a font file may hold", controlFile, size);
        }
        return nullptr;
    }
    // The bytes are copied into a string so the buffer can be freed at once. Parsing then runs on
    // the copy.
    const std::string contents(reinterpret_cast<const char*>(data), size);
    delete[] data;

    auto* characterSet = new std::set<unsigned int>();
    size_t start = 0;
    // Lines split on '\n'. A last line with no newline is still parsed, and a trailing '\r' stays
    // in the line.
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            end = contents.size();
        }
        const std::string line = contents.substr(start, end - start);
        start = end + 1;

        // The order of the tests matters. "chars c" must come before "char", because a "chars
        // count" line also starts with "char". Lines matching no prefix, including "kernings
        // count", are skipped.
        if (line.compare(0, 9, "info face") == 0) {
            parseInfoArguments(line);
        } else if (line.compare(0, 17, "common lineHeight") == 0) {
            parseCommonArguments(line);
        } else if (line.compare(0, 7, "page id") == 0) {
            parseImageFileName(line, controlFile);
        } else if (line.compare(0, 7, "chars c") == 0) {
            // The glyph count: the glyph lines themselves are what counts.
        } else if (line.compare(0, 4, "char") == 0) {
            _BMFontDef definition;
            parseCharacterDefinition(line, &definition);
            // A repeated id replaces the earlier definition; the set insert is then a no-op.
            m_pFontDefDictionary[definition.charID] = definition;
            characterSet->insert(definition.charID);
        } else if (line.compare(0, 13, "kerning first") == 0) {
            parseKerningEntry(line);
        }
    }
    return characterSet;
}

void CCBMFontConfiguration::parseInfoArguments(std::string line)
{
    // padding=top,right,bottom,left
    const std::string value = valueOf(line, "padding=");
    // Example: "padding=2,4,1,3" sets top 2, right 4, bottom 1, left 3. "padding=1,2" sets only
    // top and right, and the rest keep their previous values.
    int* const slots[] = {&m_tPadding.top, &m_tPadding.right, &m_tPadding.bottom, &m_tPadding.left};
    const char* p = value.c_str();
    for (int* slot : slots) {
        long v = 0;
        if (!scanLong(p, &v, &p)) {
            break;
        }
        *slot = clampInt(v);
        // Scanning stops at the first value not followed by a comma.
        if (*p != ',') {
            break;
        }
        ++p;
    }
}

void CCBMFontConfiguration::parseCommonArguments(std::string line)
{
    m_nCommonHeight = readInt(line, "lineHeight=");
}

void CCBMFontConfiguration::parseImageFileName(std::string line, const char* fntFile)
{
    // The page name lies between the first two double quotes. Example: `page id=0 file="font.png"`
    // gives font.png. Without a closing quote, m_sAtlasName is left unchanged.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos) {
        return;
    }
    const std::string name = line.substr(open + 1, close - open - 1);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files->isPlainRelativeName(name)) {
        // The file may be a download: its page name never leaves the font's folder.
        CCLog("bitmap font %s: page name \"%s\" refused, the font has no page", fntFile, name.c_str());
        m_sAtlasName.clear();
        return;
    }
    // The name is resolved against the folder of the .fnt file.
    m_sAtlasName = files->fullPathFromRelativeFile(name.c_str(), fntFile);
}

void CCBMFontConfiguration::parseCharacterDefinition(std::string line, _BMFontDef* characterDefinition)
{
    {
        const std::string value = valueOf(line, "id=");
        char* end = nullptr;
        // A value with no digits gives id 0. Otherwise the unsigned long is narrowed to unsigned
        // int.
        const unsigned long id = std::strtoul(value.c_str(), &end, 10);
        characterDefinition->charID = end == value.c_str() ? 0u : static_cast<unsigned int>(id);
    }
    characterDefinition->rect.origin.x = readFloat(line, "x=");
    characterDefinition->rect.origin.y = readFloat(line, "y=");
    characterDefinition->rect.size.width = readFloat(line, "width=");
    characterDefinition->rect.size.height = readFloat(line, "height=");
    characterDefinition->xOffset = readShort(line, "xoffset=");
    characterDefinition->yOffset = readShort(line, "yoffset=");
    characterDefinition->xAdvance = readShort(line, "xadvance=");
}

void CCBMFontConfiguration::parseKerningEntry(std::string line)
{
    const int first = readInt(line, "first=");
    const int second = readInt(line, "second=");
    const int amount = readInt(line, "amount=");
    // Both codes are clamped ints, reinterpreted as unsigned before building the key. A repeated
    // pair overwrites the earlier amount.
    m_pKerningDictionary[kerningKey(static_cast<unsigned int>(first), static_cast<unsigned int>(second))] = amount;
}

void CCBMFontConfiguration::purgeFontDefDictionary()
{
    m_pFontDefDictionary.clear();
}

void CCBMFontConfiguration::purgeKerningDictionary()
{
    m_pKerningDictionary.clear();
}

} // namespace engine
