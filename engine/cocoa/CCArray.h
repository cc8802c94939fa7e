/*
 * Declares CCArray, an ordered, growable list of CCObject pointers kept in a public ccArray
 * buffer, together with macros that walk it forwards and backwards. Both walks read the buffer
 * directly and stop early at the first null slot. Their bounds are taken once, before the first
 * step, so the array must not change size during a walk.
 */
#ifndef ENGINE_COCOA_CCARRAY_H
#define ENGINE_COCOA_CCARRAY_H

#include "support/data_support/ccCArray.h"

namespace engine {

// Walks a CCArray; __array__ may be null.
#define CCARRAY_FOREACH(__array__, __object__)                                                                         \
    if ((__array__) && (__array__)->data->num > 0)                                                                     \
        for (::engine::CCObject** __arr__ = (__array__)->data->arr,                                                    \
                                  ** __end__ = (__array__)->data->arr + (__array__)->data->num - 1;                    \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr); __arr__++)

// The cursor stands one past the element it reads: a pointer before the first slot is undefined.
#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                                 \
    if ((__array__) && (__array__)->data->num > 0)                                                                     \
        for (::engine::CCObject** __arr__ = (__array__)->data->arr + (__array__)->data->num,                           \
                                  ** __end__ = (__array__)->data->arr;                                                 \
             __arr__ > __end__ && (((__object__) = *(__arr__ - 1)) != nullptr); __arr__--)

// Holds plain object pointers; data may be read directly, as the walk macros do, and its num and
// max give count and capacity.
class CCArray : public CCObject {
public:
    CCArray();
    explicit CCArray(unsigned int capacity);
    ~CCArray() override;

    // create, createWithObject and createWithCapacity return an autoreleased array, or null if
    // init fails.
    static CCArray* create();
    // Objects up to a terminating null; a null first object gives null, not an empty array.
    static CCArray* create(CCObject* pObject, ...) __attribute__((sentinel));
    static CCArray* createWithObject(CCObject* pObject);
    static CCArray* createWithCapacity(unsigned int capacity);
    // Deep copy: each element is copied, and elements that give no copy are left out.
    static CCArray* createWithArray(CCArray* otherArray);

    bool init();
    bool initWithObject(CCObject* pObject);
    // Replaces the current buffer, so whatever the array held is discarded with it.
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const;
    unsigned int capacity() const;
    unsigned int indexOfObject(CCObject* object) const;
    // The index is not checked; it must be below count().
    CCObject* objectAtIndex(unsigned int index);
    // lastObject and randomObject return null on an empty array.
    CCObject* lastObject();
    CCObject* randomObject();
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* pOtherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    // removeLastObject does nothing on an empty array.
    void removeLastObject(bool bReleaseObj = true);
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    // Matches by pointer identity and does nothing unless both objects are present.
    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    // Never null after construction; each init call replaces it with a fresh buffer.
    ccArray* data;
};

} // namespace engine

#endif
