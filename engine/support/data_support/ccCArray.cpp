/*
 * Implements two growable pointer arrays on malloc and realloc. ccArray retains each object it
 * stores and releases it on removal, while ccCArray keeps raw values without ownership. Both grow
 * by doubling max, and a failed allocation throws std::bad_alloc rather than returning null. The
 * WithResize variants make room before writing, while ccArrayAppendObject writes without checking.
 * Removal keeps order except in the Fast variants, which move the last element into the hole.
 */
#include "support/data_support/ccCArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

namespace {
template <typename T>
T* allocSlots(unsigned int count, bool zero)
{
    // zero picks calloc, so ccArray slots start null, while ccCArray slots start uninitialised.
    void* p = zero ? std::calloc(count, sizeof(T)) : std::malloc(count * sizeof(T));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<T*>(p);
}

template <typename T>
T* reallocSlots(T* old, unsigned int count)
{
    void* p = std::realloc(old, count * sizeof(T));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<T*>(p);
}
} // namespace

ccArray* ccArrayNew(unsigned int capacity)
{
    // A zero capacity becomes 1, because doubling from 0 would stay 0 and EnsureExtraCapacity
    // would then loop forever.
    if (capacity == 0) {
        capacity = 1;
    }
    ccArray* arr = static_cast<ccArray*>(std::malloc(sizeof(ccArray)));
    if (arr == nullptr) {
        throw std::bad_alloc();
    }
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocSlots<CCObject*>(capacity, true);
    return arr;
}

void ccArrayFree(ccArray*& arr)
{
    if (arr == nullptr) {
        return;
    }
    // Objects are released before the slot storage goes, and the reference parameter lets the
    // caller's pointer be set to null.
    ccArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

void ccArrayDoubleCapacity(ccArray* arr)
{
    arr->max *= 2;
    arr->arr = reallocSlots(arr->arr, arr->max);
}

void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra)
{
    // Doubles until num + extra fits. For example, max 4, num 3 and extra 6 need 9 slots: 4
    // becomes 8, then 16.
    while (arr->max < arr->num + extra) {
        ccArrayDoubleCapacity(arr);
    }
}

void ccArrayShrink(ccArray* arr)
{
    // Never shrinks below one slot, so realloc is not asked for zero bytes and later doubling
    // still grows.
    unsigned int newSize = arr->num == 0 ? 1 : arr->num;
    if (arr->max > newSize) {
        arr->max = newSize;
        arr->arr = reallocSlots(arr->arr, newSize);
    }
}

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object)
{
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == object) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object)
{
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

void ccArrayAppendObject(ccArray* arr, CCObject* object)
{
    // There is no capacity check here: the caller must ensure num < max, as the WithResize variant
    // does.
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

void ccArrayAppendArray(ccArray* arr, ccArray* plusArr)
{
    for (unsigned int i = 0; i < plusArr->num; ++i) {
        // Each appended object is retained again, so plusArr keeps its own references.
        ccArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr)
{
    ccArrayEnsureExtraCapacity(arr, plusArr->num);
    ccArrayAppendArray(arr, plusArr);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    // index may equal num to append. For example, num 3 and index 1 move slots 1..2 up to 2..3,
    // and memmove handles the overlap.
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(CCObject*) * remaining);
    }
    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2)
{
    CCObject* tmp = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = tmp;
}

void ccArrayRemoveAllObjects(ccArray* arr)
{
    // Empties from the back, clearing each slot before its release, so code run by a release never
    // sees a pointer to that object here.
    while (arr->num > 0) {
        arr->num--;
        CCObject* obj = arr->arr[arr->num];
        arr->arr[arr->num] = nullptr;
        if (obj != nullptr) {
            obj->release();
        }
    }
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj)
{
    // With bReleaseObj false, the array's reference passes to the caller.
    CCObject* obj = arr->arr[index];
    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        std::memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(CCObject*));
    }
    arr->arr[arr->num] = nullptr;
    // Released after the slot is gone, so a destructor that looks at this array sees it consistent.
    if (bReleaseObj && obj != nullptr) {
        obj->release();
    }
}

void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index)
{
    CCObject* obj = arr->arr[index];
    unsigned int last = --arr->num;
    // Order is not kept: removing index 1 from A, B, C, D leaves A, D, C.
    arr->arr[index] = arr->arr[last];
    arr->arr[last] = nullptr;
    if (obj != nullptr) {
        obj->release();
    }
}

void ccArrayFastRemoveObject(ccArray* arr, CCObject* object)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX) {
        ccArrayFastRemoveObjectAtIndex(arr, index);
    }
}

void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX) {
        ccArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr)
{
    for (unsigned int i = 0; i < minusArr->num; ++i) {
        // Removes only the first occurrence of each object, once per time it appears in minusArr.
        ccArrayRemoveObject(arr, minusArr->arr[i]);
    }
}

void ccArrayFullRemoveArray(ccArray* arr, ccArray* minusArr)
{
    // Compacts in one pass and removes every occurrence: back counts removed slots, and later kept
    // ones slide down by that count. For example, A, B, A, C minus A releases both A entries and
    // leaves B, C with num 2.
    unsigned int back = 0;
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (ccArrayContainsObject(minusArr, arr->arr[i])) {
            arr->arr[i]->release();
            back++;
        } else {
            arr->arr[i - back] = arr->arr[i];
        }
    }
    arr->num -= back;
}

ccCArray* ccCArrayNew(unsigned int capacity)
{
    if (capacity == 0) {
        capacity = 1;
    }
    ccCArray* arr = static_cast<ccCArray*>(std::malloc(sizeof(ccCArray)));
    if (arr == nullptr) {
        throw std::bad_alloc();
    }
    arr->num = 0;
    arr->max = capacity;
    // Values are not owned, so slots need no zeroing and removal never releases anything.
    arr->arr = allocSlots<void*>(capacity, false);
    return arr;
}

void ccCArrayFree(ccCArray* arr)
{
    if (arr == nullptr) {
        return;
    }
    // Only resets num. The pointer is taken by value, so the caller must drop its own copy
    // afterwards.
    ccCArrayRemoveAllValues(arr);
    std::free(arr->arr);
    std::free(arr);
}

void ccCArrayDoubleCapacity(ccCArray* arr)
{
    arr->max *= 2;
    arr->arr = reallocSlots(arr->arr, arr->max);
}

void ccCArrayEnsureExtraCapacity(ccCArray* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra) {
        ccCArrayDoubleCapacity(arr);
    }
}

unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == value) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccCArrayContainsValue(ccCArray* arr, void* value)
{
    return ccCArrayGetIndexOfValue(arr, value) != CC_INVALID_INDEX;
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    // Grows when the insert would leave the array full. For example, max 4 and num 3 double to 8
    // first, while with num 2 the insert leaves one slot free.
    if (arr->num + 1 == arr->max) {
        ccCArrayDoubleCapacity(arr);
    }
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }
    arr->num++;
    arr->arr[index] = value;
}

void ccCArrayAppendValue(ccCArray* arr, void* value)
{
    // Writes first, then doubles once the array is full, so num < max must hold on entry.
    arr->arr[arr->num] = value;
    arr->num++;
    // Keep one free slot after every append.
    if (arr->num >= arr->max) {
        ccCArrayDoubleCapacity(arr);
    }
}

void ccCArrayAppendValueWithResize(ccCArray* arr, void* value)
{
    ccCArrayEnsureExtraCapacity(arr, 1);
    ccCArrayAppendValue(arr, value);
}

void ccCArrayRemoveAllValues(ccCArray* arr)
{
    arr->num = 0;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    for (unsigned int last = --arr->num; index < last; ++index) {
        arr->arr[index] = arr->arr[index + 1];
    }
}

void ccCArrayFastRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    unsigned int last = --arr->num;
    // The last value fills the hole, so order is not kept.
    arr->arr[index] = arr->arr[last];
}

void ccCArrayRemoveValue(ccCArray* arr, void* value)
{
    unsigned int index = ccCArrayGetIndexOfValue(arr, value);
    if (index != CC_INVALID_INDEX) {
        ccCArrayRemoveValueAtIndex(arr, index);
    }
}

} // namespace engine
