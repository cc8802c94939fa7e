/*
 * Loads the buff table keyed by id and returns a row by id, or null.
 */
#include "Common/ResBuff.h"

#include "Common/ResTableLoad.h"

CResBuff::CResBuff() = default;
CResBuff::~CResBuff() = default;

bool CResBuff::initRes()
{
    return LoadResMap("BuffConfig.txt", m_buffs, [](const CParserResFile& file, int row, Buff_Info& b) {
        b.id = file.getIntValue(row, "id");
        b.bufftype = file.getIntValue(row, "bufftype");
        // The string-out form copies each text cell straight into the record's field; a missing
        // cell leaves the field empty.
        file.getStringValue(row, "describe", b.describe);
        file.getStringValue(row, "name", b.name);
        return b.id;
    });
}

const Buff_Info* CResBuff::getBuffInfo(int id) const
{
    auto it = m_buffs.find(id);
    return it == m_buffs.end() ? nullptr : &it->second;
}
