/*
 * Implements CCArray as a reference-counted object around a ccArray buffer, with most operations
 * forwarded to the ccArray functions. The create factories construct, initialise and autorelease,
 * so the caller does not own what they return. Init methods replace the buffer that construction
 * already allocated and may run on a filled array. Copying is deep: each element is copied into
 * the new array.
 */
#include "cocoa/CCArray.h"

#include "cocoa/CCDataVisitor.h"

#include <cstdarg>
#include <cstdlib>

namespace engine {

// Construction already allocates a one-slot buffer, so data is never null, even before any init
// call.
CCArray::CCArray() : data(ccArrayNew(1)) {}

CCArray::CCArray(unsigned int capacity) : data(ccArrayNew(capacity)) {}

CCArray::~CCArray()
{
    ccArrayFree(data);
}

CCArray* CCArray::create()
{
    CCArray* array = new CCArray();
    if (array->init()) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

CCArray* CCArray::create(CCObject* pObject, ...)
{
    CCArray* array = create();
    if (pObject == nullptr) {
        // Not an empty array: callers test the result for null.
        delete array;
        return nullptr;
    }
    array->addObject(pObject);
    va_list args;
    va_start(args, pObject);
    // Reads pointers until a null one; the caller must end the argument list with a null.
    for (CCObject* i = va_arg(args, CCObject*); i != nullptr; i = va_arg(args, CCObject*)) {
        array->addObject(i);
    }
    va_end(args);
    return array;
}

CCArray* CCArray::createWithObject(CCObject* pObject)
{
    CCArray* array = new CCArray();
    if (array->initWithObject(pObject)) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* array = new CCArray();
    if (array->initWithCapacity(capacity)) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    // Autoreleased like the results of the other factories; otherArray must not be null.
    CCArray* array = static_cast<CCArray*>(otherArray->copy());
    array->autorelease();
    return array;
}

bool CCArray::init()
{
    return initWithCapacity(1);
}

bool CCArray::initWithObject(CCObject* pObject)
{
    bool ok = initWithCapacity(1);
    if (ok) {
        addObject(pObject);
    }
    return ok;
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    // The new buffer is made before the old one is freed, so whatever the array held goes away
    // with the old buffer.
    ccArray* fresh = ccArrayNew(capacity);
    ccArrayFree(data);
    data = fresh;
    return true;
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    // Sizing to the source count lets the following append fit without growing.
    if (!initWithCapacity(otherArray->data->num)) {
        return false;
    }
    addObjectsFromArray(otherArray);
    return true;
}

unsigned int CCArray::count() const
{
    return data->num;
}

unsigned int CCArray::capacity() const
{
    return data->max;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    return ccArrayGetIndexOfObject(data, object);
}

// No bounds check: index must be below count().
CCObject* CCArray::objectAtIndex(unsigned int index)
{
    return data->arr[index];
}

CCObject* CCArray::lastObject()
{
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

CCObject* CCArray::randomObject()
{
    if (data->num == 0) {
        return nullptr;
    }
    // r lies in [0, 1]; r equal to 1 would give index num, hence the clamp. Example: 3 elements
    // and r 0.5 give index 1.
    float r = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    unsigned int index = static_cast<unsigned int>(static_cast<float>(data->num) * r);
    if (index >= data->num) {
        index = data->num - 1;
    }
    return data->arr[index];
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccArrayContainsObject(data, object);
}

bool CCArray::isEqualToArray(CCArray* pOtherArray)
{
    // Null and a length mismatch count as unequal; elements are compared in order with isEqual, so
    // the same objects in another order differ.
    if (pOtherArray == nullptr || count() != pOtherArray->count()) {
        return false;
    }
    for (unsigned int i = 0; i < count(); ++i) {
        if (!objectAtIndex(i)->isEqual(pOtherArray->objectAtIndex(i))) {
            return false;
        }
    }
    return true;
}

void CCArray::addObject(CCObject* object)
{
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    ccArrayAppendArrayWithResize(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    if (data->num > 0) {
        ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
    }
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    ccArrayRemoveArray(data, otherArray->data);
}

void CCArray::removeAllObjects()
{
    ccArrayRemoveAllObjects(data);
}

void CCArray::fastRemoveObject(CCObject* object)
{
    ccArrayFastRemoveObject(data, object);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    ccArrayFastRemoveObjectAtIndex(data, index);
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    // Both objects must be present; if either is missing the array stays as it was.
    unsigned int index1 = ccArrayGetIndexOfObject(data, object1);
    if (index1 == CC_INVALID_INDEX) {
        return;
    }
    unsigned int index2 = ccArrayGetIndexOfObject(data, object2);
    if (index2 == CC_INVALID_INDEX) {
        return;
    }
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject)
{
    // Keep the new object alive across the removal of the old one.
    pObject->retain();
    // Inserting first shifts the old object to uIndex + 1: replacing index 2 of [A, B, C, D] with
    // X gives [A, B, X, C, D], then [A, B, X, D].
    ccArrayInsertObjectAtIndex(data, pObject, uIndex);
    ccArrayRemoveObjectAtIndex(data, uIndex + 1, bReleaseObject);
    pObject->release();
}

void CCArray::reverseObjects()
{
    if (data->num > 1) {
        // Swaps mirrored pairs up to the middle: with 5 elements, pairs (0, 4) and (1, 3) swap and
        // index 2 stays.
        unsigned int count = data->num / 2;
        unsigned int maxIndex = data->num - 1;
        for (unsigned int i = 0; i < count; ++i) {
            ccArraySwapObjectsAtIndexes(data, i, maxIndex - i);
        }
    }
}

void CCArray::reduceMemoryFootprint()
{
    ccArrayShrink(data);
}

CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    CCArray* pArray = new CCArray();
    // At least one slot, so copying an empty array still gives a usable buffer.
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);
    // The walk stops at a null element, as CCARRAY_FOREACH does.
    for (unsigned int i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        // An element that cannot be copied gives null, which an array cannot hold.
        CCObject* pTmpObj = data->arr[i]->copy();
        if (pTmpObj != nullptr) {
            pArray->addObject(pTmpObj);
            // Once the copy sits in the new array, its creation reference is dropped.
            pTmpObj->release();
        }
    }
    // Not autoreleased: the caller owns the returned copy.
    return pArray;
}

void CCArray::acceptVisitor(CCDataVisitor& visitor)
{
    // Double dispatch: the visitor's CCArray overload is the one that runs.
    visitor.visit(this);
}

} // namespace engine
