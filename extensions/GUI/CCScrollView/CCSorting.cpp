/*
 * Keeps a CCArray in ascending object id. Every insert, removal and lookup goes through
 * indexOfSortedObject's linear scan for where an id is or belongs; insert puts the object there,
 * while removal and lookup act only if the id found at that spot matches.
 */
#include "GUI/CCScrollView/CCSorting.h"

namespace engine {
namespace extension {

namespace {

CCSortableObject* sortableAt(CCArray* array, unsigned int index)
{
    return dynamic_cast<CCSortableObject*>(array->objectAtIndex(index));
}

CCObject* asObject(CCSortableObject* object)
{
    // Insertion skips any object that is not also a CCObject, since only those can go into the
    // array.
    return dynamic_cast<CCObject*>(object);
}

} // namespace

void CCArrayForObjectSorting::insertSortedObject(CCSortableObject* object)
{
    CCObject* element = asObject(object);
    if (element == nullptr) {
        return;
    }
    insertObject(element, indexOfSortedObject(object));
}

void CCArrayForObjectSorting::removeSortedObject(CCSortableObject* object)
{
    if (count() == 0 || object == nullptr) {
        return;
    }
    const unsigned int idx = indexOfSortedObject(object);
    if (idx < count()) {
        CCSortableObject* found = sortableAt(this, idx);
        if (found != nullptr && found->getObjectID() == object->getObjectID()) {
            removeObjectAtIndex(idx);
        }
    }
}

CCSortableObject* CCArrayForObjectSorting::objectWithObjectID(unsigned int tag)
{
    if (count() == 0) {
        return nullptr;
    }
    // A temporary probe carries the id into the shared search and is released right after it.
    auto* probe = new CCSortedObject();
    probe->setObjectID(tag);
    const unsigned int idx = indexOfSortedObject(probe);
    probe->release();
    if (idx >= count()) {
        return nullptr;
    }
    CCSortableObject* found = sortableAt(this, idx);
    return found != nullptr && found->getObjectID() == tag ? found : nullptr;
}

unsigned int CCArrayForObjectSorting::indexOfSortedObject(CCSortableObject* object)
{
    if (object == nullptr) {
        return kInvalidIndex;
    }
    const unsigned int uOfSortObjectID = object->getObjectID();
    unsigned int prevObjectID = 0;
    unsigned int idx = 0;
    for (; idx < count(); ++idx) {
        CCSortableObject* element = sortableAt(this, idx);
        const unsigned int curObjectID = element != nullptr ? element->getObjectID() : 0;
        // Stops at an equal id or at the first gap the id fits. With ids 2, 5, 9: id 7 stops at 2,
        // id 5 at 1, and id 12 runs on to 3, the count, which means append. An element that is not
        // sortable reads as id 0.
        if (uOfSortObjectID == curObjectID || (uOfSortObjectID >= prevObjectID && uOfSortObjectID < curObjectID)) {
            break;
        }
        prevObjectID = curObjectID;
    }
    return idx;
}

} // namespace extension
} // namespace engine
