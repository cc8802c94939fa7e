/*
 * Only the purge touches the shared pointer here, releasing it when set and leaving it null.
 */
#include "support/CCNotificationCenter.h"

namespace engine {

namespace {
CCNotificationCenter* s_sharedNotifCenter = nullptr;
}

void CCNotificationCenter::purgeNotificationCenter()
{
    CC_SAFE_RELEASE_NULL(s_sharedNotifCenter);
}

} // namespace engine
