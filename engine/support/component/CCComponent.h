#ifndef ENGINE_SUPPORT_COMPONENT_CCCOMPONENT_H
#define ENGINE_SUPPORT_COMPONENT_CCCOMPONENT_H

#include "cocoa/CCObject.h"

#include <string>

namespace engine {

// A named helper attached to a node: told when it is attached and detached, ticked each frame.
class CCComponent : public CCObject {
public:
    CCComponent();
    ~CCComponent() override;

    void update(float delta) override;
    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    virtual bool serialize(void* r);
    // Stored only; the container does not consult it.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool b);

    const char* getName() const;
    void setName(const char* pName);
    CCNode* getOwner() const;
    void setOwner(CCNode* pOwner);

protected:
    CCNode* m_pOwner;
    std::string m_strName;
    bool m_bEnabled;
};

} // namespace engine

#endif
