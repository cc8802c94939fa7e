#ifndef EXTENSIONS_GUI_CCSCROLLVIEW_CCSORTING_H
#define EXTENSIONS_GUI_CCSCROLLVIEW_CCSORTING_H

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

class CCSortableObject {
public:
    virtual ~CCSortableObject() = default;
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// A search probe carrying only an id.
class CCSortedObject : public CCObject, public CCSortableObject {
public:
    CCSortedObject() = default;
    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID = 0;
};

// A CCArray kept in ascending object id. Every element must also be a CCSortableObject.
class CCArrayForObjectSorting : public CCArray {
public:
    CCArrayForObjectSorting() = default;

    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    void insertSortedObject(CCSortableObject* object);
    void removeSortedObject(CCSortableObject* object);
    CCSortableObject* objectWithObjectID(unsigned int tag);
    // Where an object of that id is or would go; kInvalidIndex for null.
    unsigned int indexOfSortedObject(CCSortableObject* obj);
};

} // namespace extension
} // namespace engine

#endif
