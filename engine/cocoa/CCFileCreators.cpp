// The creators of dictionaries and strings that read files.
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"

namespace engine {

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    // A null name is passed on as an empty string, so the file utilities always receive a valid C
    // string.
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName != nullptr ? pFileName : "");
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* dict = createWithContentsOfFileThreadSafe(pFileName);
    if (dict != nullptr) {
        // Only a dictionary that was read gets autoreleased; a failed read stays null.
        dict->autorelease();
    }
    return dict;
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName)
{
    unsigned long size = 0;
    // Reads the whole file in binary mode. size receives the length, so the data need not end in a
    // null character.
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    if (data == nullptr) {
        return nullptr;
    }
    CCString* result = createWithData(data, size);
    // The buffer is freed with delete[] as soon as the string is built, so the string must not
    // refer to it.
    delete[] data;
    return result;
}

} // namespace engine
