/*
 * Keeps a set of distinct retained object pointers in a heap-allocated std::set, ordered by
 * address rather than by insertion. Adding retains a new member once and removal releases it.
 * Copies retain every member again, so each set owns its own references.
 */
#include "cocoa/CCSet.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCSet::CCSet() : m_pSet(new std::set<CCObject*>()) {}

// Builds a fresh CCObject base, so the copy gets a new ID and a count of 1 instead of the
// source's.
CCSet::CCSet(const CCSet& rSetObject) : CCObject(), m_pSet(new std::set<CCObject*>(*rSetObject.m_pSet))
{
    for (CCObject* member : *m_pSet) {
        member->retain();
    }
}

CCSet::~CCSet()
{
    removeAllObjects();
    CC_SAFE_DELETE(m_pSet);
}

CCSet* CCSet::copy()
{
    // Returned with one reference and not autoreleased; mutableCopy returns the same.
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy()
{
    return copy();
}

int CCSet::count()
{
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* pObject)
{
    // Null and duplicates are ignored; only a newly inserted pointer is retained.
    if (pObject != nullptr && m_pSet->insert(pObject).second) {
        pObject->retain();
    }
}

void CCSet::removeObject(CCObject* pObject)
{
    // A pointer that is not a member, null included, releases nothing.
    if (m_pSet->erase(pObject) > 0) {
        pObject->release();
    }
}

void CCSet::removeAllObjects()
{
    // Emptied before releasing, so a member's destructor never sees a stale set.
    std::set<CCObject*> members;
    members.swap(*m_pSet);
    for (CCObject* member : members) {
        member->release();
    }
}

bool CCSet::containsObject(CCObject* pObject)
{
    return m_pSet->find(pObject) != m_pSet->end();
}

CCSetIterator CCSet::begin()
{
    // Erasing the member an iterator points at invalidates that iterator.
    return m_pSet->begin();
}

CCSetIterator CCSet::end()
{
    return m_pSet->end();
}

void CCSet::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
