#ifndef CLASSES_COMMON_RESSECJOB_H
#define CLASSES_COMMON_RESSECJOB_H

#include "Common/ResTableMap.h"

#include <vector>

// One row of "SecondaryJobConfig.txt": a job of the job tree.
struct SEC_JOB {
    int id = 0;
    int stage = 0;
    int preJobid = 0;
    int maxpoint = 0;
};

class CResSecJob {
public:
    CResSecJob();
    ~CResSecJob();

    // Leaves the vector of the last getSecJobId as it was.
    bool initRes();
    const SEC_JOB* getSecJobInfo(int id) const;
    // The ids of the stage's jobs, ascending, in a vector the table owns: the next call
    // overwrites it, so a caller that keeps the result copies it.
    std::vector<int>& getSecJobId(int stage);

private:
    ResTableMap<int, SEC_JOB> m_jobs;
    std::vector<int> m_stageIds;
};

#endif
