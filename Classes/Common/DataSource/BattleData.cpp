/*
 * Keeps the pushed-fight queue, the fight settings and the offline summary; pushBattleInfo trims
 * the queue in batches.
 */
#include "BattleData.h"

#include <utility>

void BattleData::pushBattleInfo(BattleInfo info)
{
    m_battles.push_back(std::move(info));
    // With 10 and 5, the tenth push leaves five records, the sixth to the tenth.
    if (m_battles.size() >= static_cast<size_t>(kQueueLimit)) {
        m_battles.erase(m_battles.begin(), m_battles.begin() + kTrimCount);
    }
}

const BattleInfo* BattleData::frontBattleInfo() const
{
    return m_battles.empty() ? nullptr : &m_battles.front();
}

void BattleData::popBattleInfo()
{
    if (!m_battles.empty()) {
        m_battles.pop_front();
    }
}

void BattleData::setBattleOfflineData(const PushOfflineResult& result)
{
    // A message passed back as its own copy is not copied onto itself.
    if (&result != &m_offline) {
        m_offline.CopyFrom(result);
    }
}

void BattleData::clear()
{
    clearBattleInfo();
    clearBattleSetUp();
    m_offline.Clear();
}
