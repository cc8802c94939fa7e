/*
 * Reports device facts shaped like a phone's. The DPI comes from the screen scale that the window
 * view reports, and is cached until setScreenScale changes the scale. The model name is looked up
 * from uname's machine field. The unique id is a random version-4 UUID kept in a file in the
 * writable folder, and it is regenerated whenever the stored text is missing or malformed.
 */
#include "platform/CCDevice.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCAtomicFile.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

namespace engine {

namespace {

// Set by setScreenScale; 1 until then.
float s_screenScale = 1.0f;
// -1 marks the cache as empty.
int s_cachedDPI = -1;

const char* const kUniqueIdFile = "device_id";

std::string newUUID()
{
    // Version 4: random bits from the system's entropy source.
    std::random_device random;
    unsigned char bytes[16];
    for (unsigned char& b : bytes) {
        // Each draw gives an unsigned int; only its low byte is kept.
        b = static_cast<unsigned char>(random() & 0xff);
    }
    // Sets the version nibble to 4 and the variant's top bits to binary 10, the version-4 layout.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    char text[37];
    // Uppercase hex in 8-4-4-4-12 groups: 36 characters plus the terminator exactly fill text.
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace

int CCDevice::dpiFor(float scale, int idiom)
{
    // Example: scale 2 with idiom -1 or 0 gives 2 x 163 = 326; idiom 1 gives 264; any other idiom
    // gives 320.
    const float base = idiom == 1 ? 132.0f : (idiom == 0 || idiom == -1 ? 163.0f : 160.0f);
    return static_cast<int>(scale * base);
}

int CCDevice::getDPI()
{
    if (s_cachedDPI == -1) {
        // No device class here: a phone.
        s_cachedDPI = dpiFor(s_screenScale, -1);
    }
    return s_cachedDPI;
}

void CCDevice::setScreenScale(float scale)
{
    // Zero or negative scales fall back to 1; clearing the cache makes the next getDPI recompute.
    s_screenScale = scale > 0.0f ? scale : 1.0f;
    s_cachedDPI = -1;
}

std::string CCDevice::modelForMachine(const std::string& machine)
{
    static const struct {
        const char* machine;
        const char* name;
    } kModels[] = {
        {"i386", "Simulator"},          {"x86_64", "Simulator"},     {"iPhone1,1", "iPhone 1"},
        {"iPhone1,2", "iPhone 3"},      {"iPhone2,1", "iPhone 3S"},  {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4"},      {"iPhone4,1", "iPhone 4S"},  {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5"},      {"iPhone5,3", "iPhone 5C"},  {"iPhone5,4", "iPhone 5C"},
        {"iPhone6,1", "iPhone 5S"},     {"iPhone6,2", "iPhone 5S"},  {"iPhone7,1", "iPhone 6"},
        {"iPhone7,2", "iPhone 6 Plus"}, {"iPod1,1", "iPod Touch 1"}, {"iPod2,1", "iPod Touch 2"},
        {"iPod3,1", "iPod Touch 3"},    {"iPod4,1", "iPod Touch 4"}, {"iPod5,1", "iPod Touch 5"},
        {"iPad1,1", "iPad 1"},          {"iPad2,1", "iPad 2"},       {"iPad2,2", "iPad 2"},
        {"iPad2,3", "iPad 2"},          {"iPad2,4", "iPad 2"},       {"iPad2,5", "iPad Mini"},
        {"iPad2,6", "iPad Mini"},       {"iPad2,7", "iPad Mini"},    {"iPad3,1", "iPad 3"},
        {"iPad3,2", "iPad 3"},          {"iPad3,3", "iPad 3"},       {"iPad3,4", "iPad 3"},
        {"iPad3,5", "iPad 3"},          {"iPad3,6", "iPad 3"},       {"iPad4,1", "iPad air"},
        {"iPad4,2", "iPad air"},        {"iPad4,3", "iPad air"},     {"iPad4,4", "iPad Mini 2"},
        {"iPad4,5", "iPad Mini 2"},     {"iPad4,6", "iPad Mini 2"},  {"iPad4,7", "iPad Mini 3"},
        {"iPad4,8", "iPad Mini 3"},     {"iPad4,9", "iPad Mini 3"},  {"iPad5,3", "iPad air2"},
        {"iPad5,4", "iPad air2"},
    };
    // Exact, case-sensitive match; an x86_64 host reports "x86_64" and so reads as Simulator.
    for (const auto& entry : kModels) {
        if (machine == entry.machine) {
            return entry.name;
        }
    }
    return "unknown device";
}

std::string CCDevice::getMODEL()
{
    utsname name{};
    if (uname(&name) != 0) {
        // When uname fails, the empty string is looked up, giving "unknown device".
        return modelForMachine("");
    }
    return modelForMachine(name.machine);
}

bool CCDevice::isWellFormedUUID(const std::string& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Hex digits of either case pass, so a stored lowercase id is kept as it is.
        if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

std::string CCDevice::getUniqueID()
{
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + kUniqueIdFile;
    std::string id;
    {
        std::ifstream in(path, std::ios::binary);
        char buffer[64] = {};
        // At most 63 bytes are read; a missing file leaves gcount at 0 and id empty.
        in.read(buffer, sizeof(buffer) - 1);
        id.assign(buffer, static_cast<size_t>(in.gcount()));
    }
    // Strips trailing line ends, including the newline that the write below adds.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
        id.pop_back();
    }
    // Anything but one well-formed id is replaced.
    if (!isWellFormedUUID(id)) {
        id = newUUID();
        // When the write fails, the fresh id is still returned, and the next call finds no valid
        // file and makes another.
        if (!ccWriteFileAtomically(path, id + "\n", 0600)) {
            CCLog("device: could not keep the device id in %s", path.c_str());
        }
    }
    // The result always carries the "iOS_" prefix, while the file holds the bare UUID.
    return "iOS_" + id;
}

} // namespace engine
