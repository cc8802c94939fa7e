#include "cocoa/CCDictionary.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCString.h"

namespace engine {

namespace {
// Keys are cut the same way wherever they are used, so a long key still finds its entry.
std::string cutKey(const std::string& key)
{
    if (key.size() > CCDictElement::kMaxKeyLen) {
        return key.substr(key.size() - CCDictElement::kMaxKeyLen);
    }
    return key;
}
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

CCDictionary::Key CCDictionary::strKey(const std::string& key)
{
    return Key{false, 0, cutKey(key)};
}

CCDictionary::Key CCDictionary::intKey(long key)
{
    return Key{true, key, std::string()};
}

unsigned int CCDictionary::count()
{
    return static_cast<unsigned int>(m_table.size());
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    if (m_eDictType == kCCDictUnknown) {
        return nullptr;
    }
    const CCDictElement* el = m_table.find(strKey(key));
    return el != nullptr ? el->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(long key)
{
    if (m_eDictType == kCCDictUnknown) {
        return nullptr;
    }
    const CCDictElement* el = m_table.find(intKey(key));
    return el != nullptr ? el->m_pObject : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    CCString* str = dynamic_cast<CCString*>(objectForKey(key));
    // Callers read a missing key as "", 0, 0.0 or false.
    return str != nullptr ? str : CCString::create("");
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = kCCDictStr;
    }
    setObjectUnSafe(pObject, strKey(key));
}

void CCDictionary::setObject(CCObject* pObject, long key)
{
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = kCCDictInt;
    }
    setObjectUnSafe(pObject, intKey(key));
}

void CCDictionary::setObjectUnSafe(CCObject* pObject, const Key& key)
{
    // A null object cannot be held (it is what a copy of an uncopyable value gives).
    if (pObject == nullptr) {
        return;
    }
    CCDictElement* el = m_table.find(key);
    if (el != nullptr && el->m_pObject == pObject) {
        return;
    }
    // The old object lives until the new entry is in place.
    CCObject* pOld = el != nullptr ? el->m_pObject : nullptr;
    CC_SAFE_RETAIN(pOld);
    if (el != nullptr) {
        removeKey(key);
    }
    pObject->retain();
    m_table.insert(key, CCDictElement(key.isInt, key.intKey, key.strKey, pObject));
    CC_SAFE_RELEASE(pOld);
}

void CCDictionary::removeKey(const Key& key)
{
    CCDictElement* el = m_table.find(key);
    if (el == nullptr) {
        return;
    }
    CCObject* pObject = el->m_pObject;
    m_table.erase(key);
    // Released after the entry is gone, so its destructor sees a consistent dictionary.
    pObject->release();
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    if (m_eDictType != kCCDictUnknown) {
        removeKey(strKey(key));
    }
}

void CCDictionary::removeObjectForKey(long key)
{
    if (m_eDictType != kCCDictUnknown) {
        removeKey(intKey(key));
    }
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    CCObject* pObj = nullptr;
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
    // The element lives inside the table: take its key before it goes. An element of
    // another dictionary removes nothing here.
    Key key = keyOf(*pElement);
    if (m_table.find(key) == pElement) {
        removeKey(key);
    }
}

void CCDictionary::removeAllObjects()
{
    for (Table::Walk w(m_table); w.next();) {
        CCObject* pObject = w.value().m_pObject;
        m_table.erase(w.key());
        pObject->release();
    }
}

CCObject* CCDictionary::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    CCDictionary* pNewDict = new CCDictionary();
    for (Table::Walk w(m_table); w.next();) {
        CCObject* pTmpObj = w.value().m_pObject->copy();
        pNewDict->setObjectUnSafe(pTmpObj, w.key());
        CC_SAFE_RELEASE(pTmpObj);
    }
    pNewDict->m_eDictType = m_eDictType;
    return pNewDict;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

CCDictionary::Walk::Walk(CCDictionary* dict)
{
    if (dict != nullptr) {
        m_walk.emplace(dict->m_table);
    }
}

bool CCDictionary::Walk::next(CCDictElement*& pElement)
{
    if (m_walk && m_walk->next()) {
        pElement = &m_walk->value();
        return true;
    }
    pElement = nullptr;
    return false;
}

} // namespace engine
