#include "Common/Storage/UserDefaultManager.h"

#include "support/user_default/CCUserDefault.h"

#include <cstdio>

USING_NS_CC;

CUserDefaultManager* CUserDefaultManager::m_pUserDefaultManager = nullptr;

CUserDefaultManager* CUserDefaultManager::getInstance()
{
    if (m_pUserDefaultManager == nullptr) {
        m_pUserDefaultManager = new CUserDefaultManager();
    }
    return m_pUserDefaultManager;
}

std::string CUserDefaultManager::keyText(USER_KEY key)
{
    char text[32];
    std::snprintf(text, sizeof(text), "KEY_%d", static_cast<int>(key));
    return text;
}

void CUserDefaultManager::setValue(USER_KEY key, int value)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey(keyText(key).c_str(), value);
}

void CUserDefaultManager::setValue(USER_KEY key, bool value)
{
    CCUserDefault::sharedUserDefault()->setBoolForKey(keyText(key).c_str(), value);
}

void CUserDefaultManager::setValue(USER_KEY key, const std::string& value)
{
    CCUserDefault::sharedUserDefault()->setStringForKey(keyText(key).c_str(), value);
}

void CUserDefaultManager::setValue(USER_KEY key, const char* value)
{
    setValue(key, std::string(value != nullptr ? value : ""));
}

int CUserDefaultManager::getValue(USER_KEY key, int defaultValue)
{
    return CCUserDefault::sharedUserDefault()->getIntegerForKey(keyText(key).c_str(), defaultValue);
}

bool CUserDefaultManager::getValue(USER_KEY key, bool defaultValue)
{
    return CCUserDefault::sharedUserDefault()->getBoolForKey(keyText(key).c_str(), defaultValue);
}

std::string CUserDefaultManager::getValue(USER_KEY key, std::string defaultValue)
{
    return CCUserDefault::sharedUserDefault()->getStringForKey(keyText(key).c_str(), defaultValue);
}

std::string CUserDefaultManager::getValue(USER_KEY key, const char* defaultValue)
{
    return getValue(key, std::string(defaultValue != nullptr ? defaultValue : ""));
}

void CUserDefaultManager::flush()
{
    CCUserDefault::sharedUserDefault()->flush();
}
