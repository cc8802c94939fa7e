#include "Common/ResBattleParmeter.h"

#include "Common/ResTableLoad.h"

CResBattleParmeter::CResBattleParmeter() = default;
CResBattleParmeter::~CResBattleParmeter() = default;

bool CResBattleParmeter::initRes()
{
    m_levels.clear();
    return LoadResTable("BattleParameterConfig.txt", [this](const CParserResFile& file, int row) {
        BATTLEPARMETER p;
        p.id = file.getIntValue(row, "id");
        p.notHurtRate = file.getIntValue(row, "notHurtRate");
        p.defenseValue = file.getIntValue(row, "defenseValue");
        p.parryRate = file.getIntValue(row, "parryRate");
        p.parryValue = file.getIntValue(row, "parryValue");
        p.criticalRate = file.getIntValue(row, "criticalRate");
        p.criticalValue = file.getIntValue(row, "criticalValue");
        m_levels[p.id] = p;
    });
}

const BATTLEPARMETER* CResBattleParmeter::getBattleParInfo(int level) const
{
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : &it->second;
}
