#ifndef ENGINE_SUPPORT_COMPONENT_CCCOMPONENTCONTAINER_H
#define ENGINE_SUPPORT_COMPONENT_CCCOMPONENTCONTAINER_H

#include "cocoa/CCObject.h"

namespace engine {

class CCComponent;
class CCDictionary;

// A node's components by name, walked in the order they were added.
class CCComponentContainer {
public:
    explicit CCComponentContainer(CCNode* pNode);
    virtual ~CCComponentContainer();

    CCComponentContainer(const CCComponentContainer&) = delete;
    CCComponentContainer& operator=(const CCComponentContainer&) = delete;

    virtual CCComponent* get(const char* pName) const;
    // False when a component of that name is present already.
    virtual bool add(CCComponent* pCom);
    virtual bool remove(const char* pName);
    // True only when the component was found in this container.
    virtual bool remove(CCComponent* pCom);
    virtual void removeAll();
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    void detached(CCComponent* pCom);

    CCDictionary* m_pComponents;
    CCNode* m_pOwner;
};

} // namespace engine

#endif
