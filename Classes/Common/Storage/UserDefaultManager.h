#ifndef CLASSES_COMMON_STORAGE_USERDEFAULTMANAGER_H
#define CLASSES_COMMON_STORAGE_USERDEFAULTMANAGER_H

#include <string>

// Settings the client keeps between launches; stored under "KEY_<value>".
enum USER_KEY {
    USER_KEY_VERSION = 0,
    USER_KEY_LOGIN_SERVERS = 1,
    USER_KEY_BUTTON_GROUP = 2,
    USER_KEY_MUSIC = 3,
    // 4 and 5 are not used.
    USER_KEY_FIGHT_GUIDE_STEP = 6,
    USER_KEY_REFINE_GUIDE_STEP = 7,
    USER_KEY_DEVICE_ID = 8,
};

// Typed front of the engine's settings store. Main thread only.
class CUserDefaultManager {
public:
    static CUserDefaultManager* getInstance();

    // Not flushed: call flush() to make them survive the process.
    void setValue(USER_KEY key, int value);
    void setValue(USER_KEY key, bool value);
    void setValue(USER_KEY key, const std::string& value);
    // A literal would otherwise pick the bool overload.
    void setValue(USER_KEY key, const char* value);

    int getValue(USER_KEY key, int defaultValue);
    bool getValue(USER_KEY key, bool defaultValue);
    std::string getValue(USER_KEY key, std::string defaultValue);
    std::string getValue(USER_KEY key, const char* defaultValue);

    void flush();

    // "KEY_<value>".
    static std::string keyText(USER_KEY key);

private:
    static CUserDefaultManager* m_pUserDefaultManager;
};

#endif
