#ifndef ENGINE_PLATFORM_CCSETTINGSSTORE_H
#define ENGINE_PLATFORM_CCSETTINGSSTORE_H

#include <map>
#include <string>

namespace engine {

// The platform's typed per-user key-value store. Loaded on first use; sets change memory
// only and synchronize() writes the store to storage.
class CCSettingsStore {
public:
    enum class Kind { kBool, kInteger, kString };
    struct Value {
        Kind kind = Kind::kString;
        bool boolValue = false;
        int intValue = 0;
        std::string stringValue;
    };

    static CCSettingsStore* shared();
    // Drops the in-memory copy; unflushed changes are lost.
    static void purge();

    // The full path of the store file.
    static std::string storePath();
    // The folder of the legacy settings file, ending in "/".
    static std::string legacyFolder();

    // The leading decimal number of a text (0 when none), kept within int.
    static int leadingInteger(const std::string& text);

    bool has(const std::string& key) const;
    // Reads across kinds: a bool reads as 1 or 0; a string gives its leading number and is
    // true when it starts with 1-9, Y or T.
    bool getBool(const std::string& key, bool& out) const;
    bool getInteger(const std::string& key, int& out) const;
    bool getString(const std::string& key, std::string& out) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    // Writes the whole store atomically, readable by the user only. True when written.
    bool synchronize();

private:
    CCSettingsStore();
    void load();

    std::map<std::string, Value> m_values;
};

} // namespace engine

#endif
