#ifndef CLASSES_COMMON_RESGODLY_H
#define CLASSES_COMMON_RESGODLY_H

#include "Common/ResTableMap.h"

// One row of "GodlyConfig.txt": an artifact attribute at one star level.
struct GODLY_INFO {
    int id = 0;
    int godlyid = 0;
    int level = 0;
    int exp = 0;
    int upExp = 0;
    int attributeId = 0;
    // In hundredths.
    int attributeValue = 0;
};

// Artifact attributes. Every lookup walks the rows in ascending id and answers 0 on no match.
class CResGodly {
public:
    CResGodly();
    ~CResGodly();

    bool initRes();

    // attributeId of the first row with this godly id and star level.
    int getGodlyAttrId(int godlyid, int level) const;
    // attributeValue of the last row with this attribute id and star level.
    int getGodlyInfoByGodlyid(int attributeId, int level) const;
    // upExp of the last row with this attribute id and star level.
    int getGodlyInfoExp(int attributeId, int level) const;
    // The rows by id, for the checks and the probe.
    const ResTableMap<int, GODLY_INFO>& getGodlyMap() const { return m_godly; }

private:
    const GODLY_INFO* lastByAttribute(int attributeId, int level) const;

    ResTableMap<int, GODLY_INFO> m_godly;
};

#endif
