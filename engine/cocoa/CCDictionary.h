#ifndef ENGINE_COCOA_CCDICTIONARY_H
#define ENGINE_COCOA_CCDICTIONARY_H

#include "cocoa/CCObject.h"
#include "support/data_support/CCOrderedMap.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

class CCArray;
class CCString;
class CCDictionary;

// One entry of a dictionary; the dictionary holds one reference to the object.
class CCDictElement {
public:
    // A longer string key keeps only its last kMaxKeyLen characters.
    static constexpr size_t kMaxKeyLen = 256;

    // Empty for integer keys.
    const char* getStrKey() const { return m_strKey.c_str(); }
    // 0 for string keys. Full long width: integer keys are often node addresses.
    long getIntKey() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }

private:
    CCDictElement(bool bIntKey, long iKey, std::string strKey, CCObject* pObject)
        : m_bIntKey(bIntKey), m_iKey(iKey), m_strKey(std::move(strKey)), m_pObject(pObject)
    {}

    bool m_bIntKey;
    long m_iKey;
    std::string m_strKey;
    CCObject* m_pObject;

    friend class CCDictionary;
};

// Walks a dictionary's elements in insertion order; the element being visited (or any
// other) may be removed inside the loop. __dict__ may be null.
#define CCDICT_FOREACH(__dict__, __el__) for (::engine::CCDictionary::Walk __walk__(__dict__); __walk__.next(__el__);)

// Keyed container of retained objects, keyed by strings or by integers; walks follow
// insertion order and a key given a new object moves to the end. Main thread only.
class CCDictionary : public CCObject {
    typedef CCOrderedMap<std::string, CCDictElement> StrTable;
    typedef CCOrderedMap<long, CCDictElement> IntTable;

public:
    enum CCDictType { kCCDictUnknown = 0, kCCDictStr, kCCDictInt };

    CCDictionary();
    ~CCDictionary() override;

    static CCDictionary* create();
    // The copy of srcDict, autoreleased.
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // A property-list file read through the file utilities; null when it cannot be read.
    // The ThreadSafe form is owned by the caller, the other is autoreleased.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count();

    // Null when absent.
    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(long key);
    // The string under the key, or an empty autoreleased string: never null.
    const CCString* valueForKey(const std::string& key);

    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, long key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(long key);
    // keys holds CCString keys.
    void removeObjectsForKeys(CCArray* pKeyArray);
    void removeObjectForElememt(CCDictElement* pElement);
    void removeAllObjects();

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    // Fixed by the first setObject; not reset when the dictionary is emptied.
    CCDictType getDictType() const { return m_eDictType; }

    // The element walk behind CCDICT_FOREACH.
    class Walk {
    public:
        explicit Walk(CCDictionary* dict);
        bool next(CCDictElement*& pElement);

    private:
        // A dictionary holds one kind of key; a mixed one walks its string keys first.
        std::optional<StrTable::Walk> m_strWalk;
        std::optional<IntTable::Walk> m_intWalk;
    };

private:
    template <typename Table, typename K>
    void setObjectIn(Table& table, CCObject* pObject, const K& key, CCDictElement element);
    template <typename Table, typename K>
    void removeFrom(Table& table, const K& key);

    // Each kind of key in its own table.
    StrTable m_strTable;
    IntTable m_intTable;
    CCDictType m_eDictType;
};

} // namespace engine

#endif
