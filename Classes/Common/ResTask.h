#ifndef CLASSES_COMMON_RESTASK_H
#define CLASSES_COMMON_RESTASK_H

#include "Common/ResTableMap.h"

#include <string>
#include <vector>

// A gift task's reward. type is the cell's first number as written (30005, not 3): the gift
// page divides it itself.
struct TASK_REWARD_INFOR {
    int type = 0;
    int id = 0;
    int count = 0;
};

// One row of "TaskConfig.txt".
struct TASK_INFOR {
    int id = 0;
    int type = 0;
    int limit = 0;
    std::vector<TASK_REWARD_INFOR> rewardInfo;
};

// Gift tasks by id.
class CResTask {
public:
    CResTask();
    ~CResTask();

    bool initRes();
    const TASK_INFOR* getTask(int id) const;

    // Replaces out with the "|"-separated triples of text; entries of fewer than three
    // numbers are skipped, numbers past the third ignored.
    static void stringToRewardInfor(const std::string& text, std::vector<TASK_REWARD_INFOR>& out);

private:
    ResTableMap<int, TASK_INFOR> m_tasks;
};

#endif
