/*
 * Loads SkillViewConfig.txt into skills keyed by baseId. Each column name is resolved once through
 * SkillColumns, and every row is then read through those resolved names. Lookups go by baseId, and
 * getSkillMapList copies the whole table into a std::map.
 */
#include "Common/ResSkill.h"

#include "Common/ResTableLoad.h"

namespace {

// The skill table's column names, resolved once per load.
struct SkillColumns {
    // This must be built from the parsed reader, because column() resolves names against it. The
    // load creates one on the first non-blank row and reuses it for the rest.
    explicit SkillColumns(const CParserResFile& file)
        : baseId(file.column("baseId")), order(file.column("order")), job(file.column("job")),
          condition(file.column("condition")), name(file.column("name")), type(file.column("type")),
          picture(file.column("picture")), detailed(file.column("detailed"))
    {}
    // These handles belong to this reader only and live no longer than one load.
    const CParserResFile::ColumnName baseId;
    const CParserResFile::ColumnName order;
    const CParserResFile::ColumnName job;
    const CParserResFile::ColumnName condition;
    const CParserResFile::ColumnName name;
    const CParserResFile::ColumnName type;
    const CParserResFile::ColumnName picture;
    const CParserResFile::ColumnName detailed;
};

} // namespace

CResSkill::CResSkill() = default;
CResSkill::~CResSkill() = default;

bool CResSkill::initRes()
{
    return LoadResMapByNames<SkillColumns>(
        "SkillViewConfig.txt", m_skills,
        [](const CParserResFile& file, const SkillColumns& names, int row, Skill_Info& s) {
            s.baseId = file.getIntValue(row, names.baseId);
            s.order = file.getIntValue(row, names.order);
            s.job = file.getIntValue(row, names.job);
            s.condition = file.getIntValue(row, names.condition);
            file.getStringValue(row, names.name, s.name);
            s.type = file.getIntValue(row, names.type);
            file.getStringValue(row, names.picture, s.picture);
            file.getStringValue(row, names.detailed, s.detailed);
            // baseId is the key, so a repeated baseId keeps the later row.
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
    // This is a full copy, so a later reload leaves it unchanged, unlike records from
    // getSkillInfo.
    return m_skills.toMap();
}
