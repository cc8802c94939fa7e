#ifndef CLASSES_COMMON_RESSKILL_H
#define CLASSES_COMMON_RESSKILL_H

#include "Common/ResTableMap.h"

#include <map>
#include <string>

// One row of "SkillViewConfig.txt".
struct Skill_Info {
    int baseId = 0;
    int order = 0;
    int job = 0;
    int condition = 0;
    std::string name;
    int type = 0;
    std::string picture;
    std::string detailed;
};

// Skills by "baseId".
class CResSkill {
public:
    CResSkill();
    ~CResSkill();

    bool initRes();
    const Skill_Info* getSkillInfo(int baseId) const;
    // A copy of the whole table.
    std::map<int, Skill_Info> getSkillMapList() const;

private:
    ResTableMap<int, Skill_Info> m_skills;
};

#endif
