#ifndef TESTS_SUPPORT_CONFIGURATIONACCESS_H
#define TESTS_SUPPORT_CONFIGURATIONACCESS_H

#include "CCConfiguration.h"
#include "cocoa/CCDictionary.h"

namespace engine {

// Sets one configuration value directly, as a loaded configuration file would.
struct ConfigurationTestAccess {
    static void set(const char* key, CCObject* value)
    {
        CCConfiguration::sharedConfiguration()->m_pValueDict->setObject(value, key);
    }
};

} // namespace engine

#endif
