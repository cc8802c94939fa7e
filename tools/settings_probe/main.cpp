// settings_probe --root DIR get KEY
// settings_probe --root DIR set KEY VALUE [--flush]
// Reads or writes one client setting in the settings store of the writable folder DIR.
// KEY is a number or a short name: version, login_servers, button_group, music, fight_step,
// refine_step, device_id.
#include "Common/Storage/UserDefaultManager.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Selects how a setting is read and written: Text is passed through as given, Flag accepts only
// true, false, 1 or 0, and Number takes a whole number that fits in an int.
enum class Type { Text, Flag, Number };

// One row of kSettings: the store key, the short name accepted on the command line, how the value
// is parsed, and the default that get prints when the store holds no value, written as text and
// converted according to type.
struct Setting {
    USER_KEY key;
    const char* name;
    Type type;
    const char* defaultText;
};

// The defaults every caller of the client uses.
const Setting kSettings[] = {
    {USER_KEY_VERSION, "version", Type::Text, "1.0.0"},
    {USER_KEY_LOGIN_SERVERS, "login_servers", Type::Text, ""},
    {USER_KEY_BUTTON_GROUP, "button_group", Type::Flag, "true"},
    {USER_KEY_MUSIC, "music", Type::Flag, "true"},
    {USER_KEY_FIGHT_GUIDE_STEP, "fight_step", Type::Number, "0"},
    {USER_KEY_REFINE_GUIDE_STEP, "refine_step", Type::Number, "1000"},
    {USER_KEY_DEVICE_ID, "device_id", Type::Text, "not exist"},
};

int usage()
{
    std::fprintf(stderr, "usage: settings_probe --root DIR get KEY\n"
                         "       settings_probe --root DIR set KEY VALUE [--flush]\n"
                         "KEY: a number or one of version, login_servers, button_group, music, fight_step,\n"
                         "     refine_step, device_id\n");
    return 2;
}

// Returns the first row whose short name or decimal key number equals the argument, so "music" and
// the integer value of USER_KEY_MUSIC find the same row; returns null when no row matches.
const Setting* findSetting(const std::string& key)
{
    for (const Setting& s : kSettings) {
        if (key == s.name || key == std::to_string(static_cast<int>(s.key))) {
            return &s;
        }
    }
    return nullptr;
}

// Only the four exact spellings are accepted; "True", "yes" or " 1" fail, and value is left
// unchanged on failure.
bool parseFlag(const std::string& text, bool& value)
{
    if (text == "true" || text == "1") {
        value = true;
        return true;
    }
    if (text == "false" || text == "0") {
        value = false;
        return true;
    }
    return false;
}

// The empty check is needed because strtol on "" consumes nothing and leaves end at the
// terminator, so "" would otherwise pass as 0. Leading blanks are accepted because strtol skips
// them, while trailing text such as "5x" fails. The range check narrows long to int, so
// "3000000000" fails wherever long is wider than int.
bool parseNumber(const std::string& text, int& value)
{
    if (text.empty()) {
        return false;
    }
    // errno is cleared because strtol only sets it on overflow; a leftover ERANGE from an earlier
    // call would otherwise reject a valid number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string root;
    bool flush = false;
    std::vector<std::string> rest;
    // --root and --flush may appear anywhere and are removed from the list; every other word,
    // including a --root that has no value after it, stays in rest in its original order.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size()) {
            root = args[++i];
        } else if (args[i] == "--flush") {
            flush = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    // rest must hold at least the command and the key; the per-command count is checked further
    // down.
    if (root.empty() || rest.size() < 2) {
        return usage();
    }
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "settings_probe: --root %s is not an existing folder\n", root.c_str());
        return 2;
    }
    const std::string& command = rest[0];
    // The key is looked up before the command is validated, so an unknown key is reported even
    // when the command itself is also wrong.
    const Setting* setting = findSetting(rest[1]);
    if (setting == nullptr) {
        std::fprintf(stderr, "settings_probe: unknown key %s\n", rest[1].c_str());
        return 2;
    }
    // get takes exactly a command and a key, and set takes one more word for the value; any other
    // command goes to usage.
    if ((command == "get" && rest.size() != 2) || (command == "set" && rest.size() != 3) ||
        (command != "get" && command != "set")) {
        return usage();
    }

    // The writable folder is set before the settings store instance is first obtained, and this
    // order is kept.
    engine::CCFileUtilsLinux::setWritableFolder(root);
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();

    if (command == "get") {
        switch (setting->type) {
        case Type::Text:
            std::printf("%s\n", settings->getValue(setting->key, std::string(setting->defaultText)).c_str());
            break;
        case Type::Flag:
            // The Flag default is written as text, so it is converted to a bool by comparing it
            // with "true".
            std::printf("%s\n", settings->getValue(setting->key, std::strcmp(setting->defaultText, "true") == 0)
                                    ? "true"
                                    : "false");
            break;
        case Type::Number:
            // atoi is enough here because every Number default in kSettings is a plain decimal.
            std::printf("%d\n", settings->getValue(setting->key, std::atoi(setting->defaultText)));
            break;
        }
        return 0;
    }

    // Only set reaches this point, because get returned above; the value is rest[2], already
    // counted.
    const std::string& text = rest[2];
    switch (setting->type) {
    case Type::Text:
        settings->setValue(setting->key, text);
        break;
    case Type::Flag: {
        bool value = false;
        if (!parseFlag(text, value)) {
            std::fprintf(stderr, "settings_probe: %s takes true or false\n", setting->name);
            return 2;
        }
        settings->setValue(setting->key, value);
        break;
    }
    case Type::Number: {
        int value = 0;
        if (!parseNumber(text, value)) {
            std::fprintf(stderr, "settings_probe: %s takes a whole number\n", setting->name);
            return 2;
        }
        settings->setValue(setting->key, value);
        break;
    }
    }
    // --flush adds an explicit flush after the single setValue; get never flushes.
    if (flush) {
        settings->flush();
    }
    return 0;
}
