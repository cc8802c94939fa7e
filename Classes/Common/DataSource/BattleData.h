#ifndef CLASSES_COMMON_DATASOURCE_BATTLEDATA_H
#define CLASSES_COMMON_DATASOURCE_BATTLEDATA_H

#include "Battle.pb.h"

#include <deque>
#include <map>

// Pushed fights waiting for the battle page, the player's fight settings and the summary of
// the fights fought offline. Main thread only; sends no events.
class BattleData {
public:
    static constexpr int kQueueLimit = 10;
    static constexpr int kTrimCount = 5;

    // Appends the record; a queue that reaches the limit drops its oldest kTrimCount records,
    // so a burst from the server never grows it past kQueueLimit - 1.
    void pushBattleInfo(BattleInfo info);
    // The oldest record, or null when the queue is empty.
    const BattleInfo* frontBattleInfo() const;
    // Drops the oldest record; does nothing on an empty queue.
    void popBattleInfo();
    int battleInfoSize() const { return static_cast<int>(m_battles.size()); }
    // Oldest first; the battle page searches it from the newest end.
    const std::deque<BattleInfo>& getAllBattleInfo() const { return m_battles; }
    void clearBattleInfo() { m_battles.clear(); }

    void setBattleSetUp(int value) { m_setUp[value] = value; }
    std::map<int, int>* getBattleSetUp() { return &m_setUp; }
    void clearBattleSetUp() { m_setUp.clear(); }

    void setBattleOfflineData(const PushOfflineResult& result);
    const PushOfflineResult* getBattleOfflineData() const { return &m_offline; }

    // Log-off: the queue, the settings and the offline result all go, so the next account
    // never sees the previous one's offline report.
    void clear();

private:
    std::deque<BattleInfo> m_battles;
    std::map<int, int> m_setUp;
    PushOfflineResult m_offline;
};

#endif
