/*
 * Loads the battle parameter table keyed by its id column, the player level, and looks rows up by
 * exact level.
 */
#include "Common/ResBattleParmeter.h"

#include "Common/ResTableLoad.h"

CResBattleParmeter::CResBattleParmeter() = default;
CResBattleParmeter::~CResBattleParmeter() = default;

bool CResBattleParmeter::initRes()
{
    return LoadResMap("BattleParameterConfig.txt", m_levels,
                      [](const CParserResFile& file, int row, BATTLEPARMETER& p) {
                          // The lambda returns p.id as the record's key, so id must be read before
                          // the return; a cell missing from the row reads as 0.
                          p.id = file.getIntValue(row, "id");
                          p.notHurtRate = file.getIntValue(row, "notHurtRate");
                          p.defenseValue = file.getIntValue(row, "defenseValue");
                          p.parryRate = file.getIntValue(row, "parryRate");
                          p.parryValue = file.getIntValue(row, "parryValue");
                          p.criticalRate = file.getIntValue(row, "criticalRate");
                          p.criticalValue = file.getIntValue(row, "criticalValue");
                          return p.id;
                      });
}

const BATTLEPARMETER* CResBattleParmeter::getBattleParInfo(int level) const
{
    // A level between two rows gives null rather than the nearest row, so callers must check the
    // pointer.
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : &it->second;
}
