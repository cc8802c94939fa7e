/*
 * Reads client.conf into the fields of a ClientConfig. load reads at most a fixed number of bytes
 * from the file and hands them to parse. parse reads each line into a fresh, default-built config
 * and copies it over this one only when no line breaks the line or size bounds. A rejected file
 * therefore changes nothing. A file that is taken resets every key it lacks to its default. Each
 * value is checked by the key it belongs to, and a bad value skips only its own line.
 */
#include "ClientConfig.h"

#include "platform/CCCommon.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Strips blanks, tabs and carriage returns at both ends, so lines with CRLF endings read the same
// as LF ones. A line of only blanks comes back empty and is then skipped as a blank line.
std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Exactly 32 characters, each one 0 to 9 or a to f. Upper-case hex such as "ABCDEF…" fails, and so
// does a key one character short.
bool ClientConfig::isAppKey(const std::string& text)
{
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool ClientConfig::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::CCLog("client.conf: cannot read %s", path.c_str());
        return false;
    }
    // A bound on the whole file: every line is bounded and so is their number.
    std::string text;
    // One byte past the largest file parse accepts. 1024 × 257 + 1 = 263169 bytes. Each accepted
    // line takes at most 1025 bytes with its newline, so a longer file's first 263169 bytes still
    // begin at least 257 lines or hold an over-long line. parse then rejects it instead of quietly
    // reading a cut file.
    text.resize(kMaxLineBytes * (kMaxLines + 1) + 1);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    // gcount is how many bytes were actually read. A shorter file shrinks the buffer to its true
    // size.
    text.resize(static_cast<size_t>(in.gcount()));
    return parse(text);
}

bool ClientConfig::parse(const std::string& text)
{
    // Starts from defaults, not from the current fields: keys missing from an accepted file fall
    // back to their defaults, such as port 8080.
    ClientConfig read;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The size is checked on the raw line before trimming, so padding and a trailing '\r'
        // count towards the 1024 bytes.
        if (number > kMaxLines || line.size() > kMaxLineBytes) {
            engine::CCLog("client.conf: line %d is past the bounds (%d lines of %zu bytes); file ignored", number,
                          kMaxLines, kMaxLineBytes);
            return false;
        }
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        // Only the first '=' splits the line, so a value may itself hold '=' signs.
        const size_t eq = content.find('=');
        if (eq == std::string::npos) {
            engine::CCLog("client.conf: line %d has no '='; skipped", number);
            continue;
        }
        const std::string key = trim(content.substr(0, eq));
        const std::string value = trim(content.substr(eq + 1));
        // A later line for the same field overwrites an earlier one, whether it uses the dotted or
        // the older name.
        if (key == "content.base_url" || key == "content_server") {
            read.contentServer = value;
        } else if (key == "content.storage_folder" || key == "storage_folder") {
            read.storageFolder = value;
        } else if (key == "channel.account_host" || key == "account_host") {
            read.accountHost = value;
        } else if (key == "service_phone") {
            read.servicePhone = value;
        } else if (key == "channel.dev_account") {
            read.devAccount = value;
        } else if (key == "channel.service_phone") {
            read.channelServicePhone = value;
        } else if (key == "channel.service_im") {
            read.channelServiceIm = value;
        } else if (key == "channel.account_port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // The whole value must be digits in the range 1 to 65535. For example, "8080x" or "0"
            // is skipped, and the field keeps its default or an earlier good line's value.
            if (value.empty() || *end != '\0' || port < 1 || port > 65535) {
                engine::CCLog("client.conf: line %d: channel.account_port is not a port; skipped", number);
                continue;
            }
            read.accountPort = static_cast<int>(port);
        } else if (key == "channel.app_id" || key == "channel_app_id") {
            char* end = nullptr;
            const long id = std::strtol(value.c_str(), &end, 10);
            // The range is 0 to 2147483647, the largest int, so the cast below cannot overflow.
            if (value.empty() || *end != '\0' || id < 0 || id > 2147483647L) {
                engine::CCLog("client.conf: line %d: channel.app_id is not a number; skipped", number);
                continue;
            }
            read.channelAppId = static_cast<int>(id);
        } else if (key == "channel.app_key" || key == "channel_app_key") {
            if (!isAppKey(value)) {
                // The value itself stays out of the log.
                engine::CCLog("client.conf: line %d: channel.app_key is not 32 lower-case hex digits; skipped", number);
                continue;
            }
            read.channelAppKey = value;
        } else {
            // The key is cut to 64 characters in the log, so one long bad key cannot flood it.
            engine::CCLog("client.conf: line %d: unknown key \"%.64s\"; skipped", number, key.c_str());
        }
    }
    *this = read;
    return true;
}
