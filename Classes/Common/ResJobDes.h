/*
 * Declares the job description record and the table that keeps it by job id.
 */
#ifndef CLASSES_COMMON_RESJOBDES_H
#define CLASSES_COMMON_RESJOBDES_H

#include "Common/ResTableMap.h"

#include <string>

// One row of "JobDesConfig.txt".
struct JobDes_Info {
    // Returned by the loader as the record's key.
    int jobId = 0;
    std::string job;
    int mainAttr = 0;
    std::string describe;
    int strenght = 0;
    int dexerity = 0;
    int constitution = 0;
    int endurance = 0;
};

// Jobs by "jobId".
class CResJobDes {
public:
    CResJobDes();
    ~CResJobDes();

    bool initRes();
    // Null when no row has this jobId.
    const JobDes_Info* getJobDesInfo(int jobId) const;

private:
    ResTableMap<int, JobDes_Info> m_jobs;
};

#endif
