#include "Common/ResBuff.h"

#include "Common/ResTableLoad.h"

CResBuff::CResBuff() = default;
CResBuff::~CResBuff() = default;

bool CResBuff::initRes()
{
    m_buffs.clear();
    return LoadResTable("BuffConfig.txt", [this](const CParserResFile& file, int row) {
        Buff_Info b;
        b.id = file.getIntValue(row, "id");
        b.bufftype = file.getIntValue(row, "bufftype");
        b.describe = file.getStringValue(row, "describe");
        b.name = file.getStringValue(row, "name");
        StoreRow(m_buffs, b.id, std::move(b));
    });
}

const Buff_Info* CResBuff::getBuffInfo(int id) const
{
    auto it = m_buffs.find(id);
    return it == m_buffs.end() ? nullptr : &it->second;
}
