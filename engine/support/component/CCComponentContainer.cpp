/*
 * Keeps a node's components in a dictionary keyed by each component's name. The dictionary is
 * created on the first add and released with the container. add gives the component its owner and
 * then calls onEnter. Every removal path retains the component, takes it out of the dictionary and
 * calls detached for onExit, the owner reset and the final release. visit forwards the frame delta
 * to each stored component's update.
 */
#include "support/component/CCComponentContainer.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "support/component/CCComponent.h"

namespace engine {

CCComponentContainer::CCComponentContainer(CCNode* pNode) : m_pComponents(nullptr), m_pOwner(pNode) {}

CCComponentContainer::~CCComponentContainer()
{
    CC_SAFE_RELEASE(m_pComponents);
}

CCComponent* CCComponentContainer::get(const char* pName) const
{
    if (pName == nullptr || m_pComponents == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(pName)));
}

bool CCComponentContainer::add(CCComponent* pCom)
{
    if (pCom == nullptr) {
        return false;
    }
    if (m_pComponents == nullptr) {
        m_pComponents = new CCDictionary();
    }
    // The name is read once at add time, so renaming a component later leaves it under its old
    // key.
    const std::string name = pCom->getName();
    if (m_pComponents->objectForKey(name) != nullptr) {
        return false;
    }
    // The owner is set before onEnter so the hook can reach its node.
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, name);
    pCom->onEnter();
    return true;
}

// Called with the component already out of the dictionary and held by the caller's
// extra reference, which goes last.
void CCComponentContainer::detached(CCComponent* pCom)
{
    pCom->onExit();
    pCom->setOwner(nullptr);
    pCom->release();
}

bool CCComponentContainer::remove(const char* pName)
{
    CCComponent* com = get(pName);
    if (com == nullptr) {
        return false;
    }
    // The extra retain keeps the component alive after the dictionary lets go of it, until
    // detached has called onExit.
    com->retain();
    m_pComponents->removeObjectForKey(std::string(pName));
    detached(com);
    return true;
}

bool CCComponentContainer::remove(CCComponent* pCom)
{
    if (m_pComponents == nullptr || pCom == nullptr) {
        return false;
    }
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(m_pComponents, el)
    {
        if (el->getObject() == pCom) {
            pCom->retain();
            m_pComponents->removeObjectForElememt(el);
            detached(pCom);
            return true;
        }
    }
    return false;
}

void CCComponentContainer::removeAll()
{
    if (m_pComponents == nullptr) {
        return;
    }
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(m_pComponents, el)
    {
        auto* com = static_cast<CCComponent*>(el->getObject());
        com->retain();
        m_pComponents->removeObjectForElememt(el);
        detached(com);
    }
    // Nothing is left to tick.
    if (m_pOwner != nullptr) {
        m_pOwner->unscheduleUpdate();
    }
}

void CCComponentContainer::visit(float fDelta)
{
    if (m_pComponents == nullptr) {
        return;
    }
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(m_pComponents, el)
    {
        static_cast<CCComponent*>(el->getObject())->update(fDelta);
    }
}

bool CCComponentContainer::isEmpty() const
{
    // A container that never had a component has no dictionary and counts as empty.
    return m_pComponents == nullptr || m_pComponents->count() == 0;
}

} // namespace engine
