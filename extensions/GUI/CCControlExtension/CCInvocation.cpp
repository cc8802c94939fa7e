/*
 * Builds dispatch-table entries and calls a stored member-function handler on its target.
 */
#include "GUI/CCControlExtension/CCInvocation.h"

namespace engine {
namespace extension {

CCInvocation* CCInvocation::create(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
{
    auto* invocation = new CCInvocation(target, action, controlEvent);
    // The entry comes back autoreleased, so a dispatch table or other holder must retain it to
    // keep it.
    invocation->autorelease();
    return invocation;
}

CCInvocation::CCInvocation(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
    : m_target(target), m_action(action), m_controlEvent(controlEvent)
{}

void CCInvocation::invoke(CCObject* sender)
{
    if (m_target != nullptr && m_action != nullptr) {
        (m_target->*m_action)(sender, m_controlEvent);
    }
}

} // namespace extension
} // namespace engine
