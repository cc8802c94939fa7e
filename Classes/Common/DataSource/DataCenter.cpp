/*
 * Holds the single store instance, created on first request and never deleted, and the log-off
 * reset that empties each feature store in turn.
 */
#include "DataCenter.h"

CDataCenter* CDataCenter::m_pDataCenter = nullptr;

CDataCenter* CDataCenter::getInstance()
{
    if (m_pDataCenter == nullptr) {
        m_pDataCenter = new CDataCenter();
    }
    return m_pDataCenter;
}

void CDataCenter::clear()
{
    m_equip.clear();
    m_player.clear();
    m_battle.clear();
    m_guild.clear();
    m_props.clear();
    m_jobPoint.clear();
    m_pet.clear();
    m_festival.clear();
    m_friends.clear();
    // The display texts have no state.
}
