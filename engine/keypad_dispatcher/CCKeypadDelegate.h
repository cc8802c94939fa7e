#ifndef ENGINE_KEYPAD_DISPATCHER_CCKEYPADDELEGATE_H
#define ENGINE_KEYPAD_DISPATCHER_CCKEYPADDELEGATE_H

#include "cocoa/CCObject.h"

namespace engine {

// Wants the back and menu keys. A keypad delegate must also be a CCObject: its handler retains it.
class CCKeypadDelegate {
public:
    virtual ~CCKeypadDelegate() = default;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// Holds one delegate, retained as its CCObject.
class CCKeypadHandler : public CCObject {
public:
    ~CCKeypadHandler() override;

    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }

protected:
    CCKeypadDelegate* m_pDelegate = nullptr;
};

} // namespace engine

#endif
