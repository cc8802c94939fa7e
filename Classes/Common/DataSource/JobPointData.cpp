#include "JobPointData.h"

#include "Common/NotificaitonCenter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

void CJobPointData::setRoleLv(int level, bool noGain)
{
    // Levels come from server pushes: widen before subtracting and stop at the int range.
    const int64_t gain = int64_t{level} - m_roleLv;
    if (m_roleLv != 0 && !noGain && gain > 0) {
        m_surPoint = static_cast<int>(std::min<int64_t>(int64_t{m_surPoint} + gain, std::numeric_limits<int>::max()));
    }
    m_roleLv = level;
    CNotificationCenter::getInstance()->notify(NOTIFY_ROLE_LEVEL_CHANGED, nullptr);
}

void CJobPointData::clear()
{
    m_jobPoints.clear();
    m_surPoint = m_roleLv;
}
