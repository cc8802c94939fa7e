#ifndef ENGINE_COCOA_CCSET_H
#define ENGINE_COCOA_CCSET_H

#include "cocoa/CCObject.h"

#include <set>

namespace engine {

typedef std::set<CCObject*>::iterator CCSetIterator;

// Members ordered by address, each held and retained once.
class CCSet : public CCObject {
public:
    CCSet();
    CCSet(const CCSet& rSetObject);
    ~CCSet() override;

    CCSet& operator=(const CCSet&) = delete;

    // Owned by the caller, not autoreleased.
    CCSet* copy();
    CCSet* mutableCopy();

    int count();
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject);

    CCSetIterator begin();
    CCSetIterator end();

    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    std::set<CCObject*>* m_pSet;
};

} // namespace engine

#endif
