/*
 * Stores retained objects in two insertion-ordered tables, one keyed by cut strings and one by
 * long integers, and fixes the dictionary's type at the first setObject. Every insert goes through
 * setObjectIn and every removal through removeFrom, which keep one retain per entry. They order
 * the retain, erase, insert and release steps so that an object's destructor never sees a
 * half-changed table. Lookups and removals return early while the type is still unknown, which
 * means before anything was ever set. Walk serves CCDICT_FOREACH and removeAllObjects and visits
 * string entries before integer ones.
 */
#include "cocoa/CCDictionary.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCString.h"

namespace engine {

namespace {
// Keys are cut the same way wherever they are used, so a long key still finds its entry.
// The common short key is used as it is, without a copy.
struct CutKey {
    // A key of 300 characters keeps characters 44 to 299 in m_cut, and m_key refers to that copy.
    // A key of 256 or fewer leaves m_cut empty and m_key refers to the caller's string, so a
    // CutKey must not outlive that string.
    explicit CutKey(const std::string& key)
        : m_cut(key.size() > CCDictElement::kMaxKeyLen ? key.substr(key.size() - CCDictElement::kMaxKeyLen)
                                                       : std::string()),
          m_key(key.size() > CCDictElement::kMaxKeyLen ? m_cut : key)
    {}
    const std::string& str() const { return m_key; }

private:
    // Declared before m_key so that it is built before m_key may bind to it; swapping the two
    // would bind m_key to a string not yet constructed.
    std::string m_cut;
    const std::string& m_key;
};
} // namespace

CCDictionary::CCDictionary() : m_eDictType(kCCDictUnknown) {}

CCDictionary::~CCDictionary()
{
    removeAllObjects();
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* ret = new CCDictionary();
    ret->autorelease();
    return ret;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    CCDictionary* ret = static_cast<CCDictionary*>(srcDict->copy());
    ret->autorelease();
    return ret;
}

unsigned int CCDictionary::count()
{
    // Both tables count, so a dictionary given string and integer keys reports their sum.
    return static_cast<unsigned int>(m_strTable.size() + m_intTable.size());
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    if (m_eDictType == kCCDictUnknown) {
        return nullptr;
    }
    const CCDictElement* el = m_strTable.find(CutKey(key).str());
    return el != nullptr ? el->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(long key)
{
    if (m_eDictType == kCCDictUnknown) {
        return nullptr;
    }
    const CCDictElement* el = m_intTable.find(key);
    return el != nullptr ? el->m_pObject : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    // The cast also turns an object of any other type under the key into the empty string.
    CCString* str = dynamic_cast<CCString*>(objectForKey(key));
    // Callers read a missing key as "", 0, 0.0 or false.
    return str != nullptr ? str : CCString::create("");
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    if (m_eDictType == kCCDictUnknown) {
        // Set before setObjectIn looks at the object, so even a null object that is not stored
        // fixes the type. Only the first call fixes it.
        m_eDictType = kCCDictStr;
    }
    CutKey cut(key);
    // The element stores the cut key, the same key the table uses, so getStrKey shows the stored
    // key rather than the caller's.
    setObjectIn(m_strTable, pObject, cut.str(), CCDictElement(false, 0, cut.str(), pObject));
}

void CCDictionary::setObject(CCObject* pObject, long key)
{
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = kCCDictInt;
    }
    setObjectIn(m_intTable, pObject, key, CCDictElement(true, key, std::string(), pObject));
}

template <typename Table, typename K>
void CCDictionary::setObjectIn(Table& table, CCObject* pObject, const K& key, CCDictElement element)
{
    // A null object cannot be held (it is what a copy of an uncopyable value gives).
    if (pObject == nullptr) {
        return;
    }
    CCDictElement* el = table.find(key);
    // The same object under the same key is a no-op: it keeps its place in the walk order and its
    // retain count.
    if (el != nullptr && el->m_pObject == pObject) {
        return;
    }
    // The old object lives until the new entry is in place.
    CCObject* pOld = el != nullptr ? el->m_pObject : nullptr;
    // Example: an old object held only here has count 1. The retain makes it 2, removeFrom drops
    // it to 1, and the final release deletes it only after the new entry is inserted.
    CC_SAFE_RETAIN(pOld);
    if (el != nullptr) {
        removeFrom(table, key);
    }
    pObject->retain();
    // Inserted after the erase, so a key given a new object ends up last in the walk order.
    table.insert(key, std::move(element));
    CC_SAFE_RELEASE(pOld);
}

template <typename Table, typename K>
void CCDictionary::removeFrom(Table& table, const K& key)
{
    CCDictElement* el = table.find(key);
    if (el == nullptr) {
        return;
    }
    CCObject* pObject = el->m_pObject;
    table.erase(key);
    // Released after the entry is gone, so its destructor sees a consistent dictionary.
    pObject->release();
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    if (m_eDictType != kCCDictUnknown) {
        removeFrom(m_strTable, CutKey(key).str());
    }
}

void CCDictionary::removeObjectForKey(long key)
{
    if (m_eDictType != kCCDictUnknown) {
        removeFrom(m_intTable, key);
    }
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    CCObject* pObj = nullptr;
    // Entries that are not CCString are skipped, and each key is cut the same way
    // removeObjectForKey cuts it.
    CCARRAY_FOREACH(pKeyArray, pObj)
    {
        CCString* key = dynamic_cast<CCString*>(pObj);
        if (key != nullptr) {
            removeObjectForKey(key->m_sString);
        }
    }
}

void CCDictionary::removeObjectForElememt(CCDictElement* pElement)
{
    if (pElement == nullptr) {
        return;
    }
    // An element of another dictionary removes nothing here. The key is copied first:
    // the element dies with its entry.
    if (pElement->m_bIntKey) {
        const long key = pElement->m_iKey;
        if (m_intTable.find(key) == pElement) {
            removeFrom(m_intTable, key);
        }
    } else {
        const std::string key = pElement->m_strKey;
        if (m_strTable.find(key) == pElement) {
            removeFrom(m_strTable, key);
        }
    }
}

void CCDictionary::removeAllObjects()
{
    CCDictElement* el = nullptr;
    // Relies on Walk tolerating removal of the element just visited; the destructor empties the
    // tables this way.
    CCDICT_FOREACH(this, el)
    {
        removeObjectForElememt(el);
    }
}

CCObject* CCDictionary::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    CCDictionary* pNewDict = new CCDictionary();
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(this, el)
    {
        // copy() gives a new reference or null. setObject retains a non-null copy and ignores
        // null, and the release below drops the copy's own reference, which leaves the new
        // dictionary as its only owner.
        CCObject* pTmpObj = el->m_pObject->copy();
        if (el->m_bIntKey) {
            pNewDict->setObject(pTmpObj, el->m_iKey);
        } else {
            pNewDict->setObject(pTmpObj, el->m_strKey);
        }
        CC_SAFE_RELEASE(pTmpObj);
    }
    // Copied last because setObject would otherwise have taken the type from the first key copied;
    // this also lets an empty source pass on its type.
    pNewDict->m_eDictType = m_eDictType;
    // Returned with one reference held by the caller and not autoreleased; createWithDictionary
    // adds the autorelease.
    return pNewDict;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor)
{
    // Overload resolution on this picks visit(const CCDictionary*).
    visitor.visit(this);
}

CCDictionary::Walk::Walk(CCDictionary* dict)
{
    // A null dictionary leaves both walks empty, so the loop body never runs.
    if (dict != nullptr) {
        m_strWalk.emplace(dict->m_strTable);
        m_intWalk.emplace(dict->m_intTable);
    }
}

bool CCDictionary::Walk::next(CCDictElement*& pElement)
{
    // The string walk is drained first; after it ends, each call falls through to the integer
    // walk.
    if (m_strWalk && m_strWalk->next()) {
        pElement = &m_strWalk->value();
        return true;
    }
    if (m_intWalk && m_intWalk->next()) {
        pElement = &m_intWalk->value();
        return true;
    }
    // Null once the walk is exhausted, so the loop variable is null after a loop that ran to its
    // end.
    pElement = nullptr;
    return false;
}

} // namespace engine
