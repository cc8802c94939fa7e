/*
 * Declares two growable C-style arrays that share one layout of count, capacity and slot pointer.
 * ccArray holds retained engine objects and ccCArray holds raw, unowned values, each with create,
 * grow, search, insert and remove functions.
 */
#ifndef ENGINE_SUPPORT_DATA_SUPPORT_CCCARRAY_H
#define ENGINE_SUPPORT_DATA_SUPPORT_CCCARRAY_H

#include "cocoa/CCObject.h"

namespace engine {

// Not found: all bits of 32 set, whatever the width of unsigned long.
constexpr unsigned int CC_INVALID_INDEX = 0xffffffffu;

// Growable array of retained object pointers.
typedef struct _ccArray {
    // Slots in use; entries 0 to num-1 are valid.
    unsigned int num;
    // Allocated slots; every function that writes relies on num staying at most max.
    unsigned int max;
    // A malloc'd block of max slots, so it must be freed through ccArrayFree, not delete.
    CCObject** arr;
} ccArray;

ccArray* ccArrayNew(unsigned int capacity);
// Takes a reference so the caller's pointer is nulled after freeing.
void ccArrayFree(ccArray*& arr);
void ccArrayDoubleCapacity(ccArray* arr);
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);
void ccArrayShrink(ccArray* arr);
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);
void ccArrayAppendObject(ccArray* arr, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2);
void ccArrayRemoveAllObjects(ccArray* arr);
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj = true);
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index);
void ccArrayFastRemoveObject(ccArray* arr, CCObject* object);
// Does nothing when object is absent; bReleaseObj works as it does for removal by index.
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj = true);
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr);
void ccArrayFullRemoveArray(ccArray* arr, ccArray* minusArr);

// Growable array of untyped values that are never retained.
typedef struct _ccCArray {
    // Same meaning as in ccArray; appending keeps num below max.
    unsigned int num;
    unsigned int max;
    void** arr;
} ccCArray;

ccCArray* ccCArrayNew(unsigned int capacity);
// Unlike ccArrayFree, this leaves the caller's pointer unchanged.
void ccCArrayFree(ccCArray* arr);
void ccCArrayDoubleCapacity(ccCArray* arr);
void ccCArrayEnsureExtraCapacity(ccCArray* arr, unsigned int extra);
unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayAppendValueWithResize(ccCArray* arr, void* value);
// Sets num to 0 only; the values themselves are not freed.
void ccCArrayRemoveAllValues(ccCArray* arr);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayFastRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayRemoveValue(ccCArray* arr, void* value);

} // namespace engine

#endif
