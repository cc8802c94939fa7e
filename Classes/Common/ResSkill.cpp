#include "Common/ResSkill.h"

#include "Common/ResTableLoad.h"

CResSkill::CResSkill() = default;
CResSkill::~CResSkill() = default;

bool CResSkill::initRes()
{
    return LoadResMap("SkillViewConfig.txt", m_skills, [](const CParserResFile& file, int row, Skill_Info& s) {
        s.baseId = file.getIntValue(row, "baseId");
        s.order = file.getIntValue(row, "order");
        s.job = file.getIntValue(row, "job");
        s.condition = file.getIntValue(row, "condition");
        file.getStringValue(row, "name", s.name);
        s.type = file.getIntValue(row, "type");
        file.getStringValue(row, "picture", s.picture);
        file.getStringValue(row, "detailed", s.detailed);
        return s.baseId;
    });
}

const Skill_Info* CResSkill::getSkillInfo(int baseId) const
{
    auto it = m_skills.find(baseId);
    return it == m_skills.end() ? nullptr : &it->second;
}

std::map<int, Skill_Info> CResSkill::getSkillMapList() const
{
    return m_skills.toMap();
}
