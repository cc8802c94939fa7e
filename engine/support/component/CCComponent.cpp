/*
 * Default component behaviour: init and serialize report success, the lifecycle hooks and update
 * do nothing, and the enabled flag, name and owner are plain stored fields.
 */
#include "support/component/CCComponent.h"

namespace engine {

CCComponent::CCComponent() : m_pOwner(nullptr), m_bEnabled(true) {}

CCComponent::~CCComponent() = default;

bool CCComponent::init()
{
    return true;
}

void CCComponent::onEnter() {}

void CCComponent::onExit() {}

void CCComponent::update(float delta)
{
    CC_UNUSED_PARAM(delta);
}

bool CCComponent::serialize(void* r)
{
    CC_UNUSED_PARAM(r);
    return true;
}

bool CCComponent::isEnabled() const
{
    return m_bEnabled;
}

void CCComponent::setEnabled(bool b)
{
    m_bEnabled = b;
}

const char* CCComponent::getName() const
{
    return m_strName.c_str();
}

void CCComponent::setName(const char* pName)
{
    // A null name is stored as empty, so getName never returns null.
    m_strName = pName != nullptr ? pName : "";
}

CCNode* CCComponent::getOwner() const
{
    return m_pOwner;
}

void CCComponent::setOwner(CCNode* pOwner)
{
    m_pOwner = pOwner;
}

} // namespace engine
