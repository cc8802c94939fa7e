/*
 * Edits the own guild's contribution in 64-bit arithmetic clamped back to the int32 range, and
 * notifies observers after each applied change.
 */
#include "GuildData.h"

#include "Common/NotificaitonCenter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int32_t clampedInt(int64_t value)
{
    // Example: a contribution of INT32_MAX - 5 plus 10 yields INT32_MAX instead of wrapping.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

CGuildData::CGuildData()
{
    // Starting from the cleared state gives an apply city of -1 from construction.
    clear();
}

void CGuildData::increaseContributionForOwnAlliance(int amount)
{
    if (!hasOwnAllianceInfor() || amount <= 0) {
        return;
    }
    m_own.set_contribute(clampedInt(int64_t{m_own.contribute()} + amount));
    CNotificationCenter::getInstance()->notify(NOTIFY_CONTRIBUTION_CHANGED, nullptr);
}

void CGuildData::decreaseContributionForOwnAlliance(int amount)
{
    if (!hasOwnAllianceInfor() || amount <= 0) {
        return;
    }
    m_own.set_contribute(clampedInt(int64_t{m_own.contribute()} - amount));
    CNotificationCenter::getInstance()->notify(NOTIFY_CONTRIBUTION_CHANGED, nullptr);
}

void CGuildData::clear()
{
    m_recommended.Clear();
    m_own.Clear();
    m_applyCityId = -1;
}
