/*
 * Loads TaskConfig.txt into gift tasks keyed by id. Each rewardInfo cell is parsed into triples of
 * type, id and count.
 */
#include "Common/ResTask.h"

#include "Common/CommonFunc.h"
#include "Common/ResTableLoad.h"

CResTask::CResTask() = default;
CResTask::~CResTask() = default;

void CResTask::stringToRewardInfor(const std::string& text, std::vector<TASK_REWARD_INFOR>& out)
{
    // out is replaced rather than appended to, so a row's list holds only its own cell.
    out.clear();
    std::vector<std::string> entries;
    SplitString(text, "|", entries);
    // This vector is reused across entries and cleared each time, so no entry sees the numbers of
    // the one before.
    std::vector<std::string> numbers;
    for (const std::string& entry : entries) {
        numbers.clear();
        SplitString(entry, "_", numbers);
        // "30005_7" has two numbers and is dropped, while "30005_7_2_9" keeps 30005, 7 and 2.
        if (numbers.size() < 3) {
            continue;
        }
        out.push_back(TASK_REWARD_INFOR{CParserResFile::parseInt(numbers[0]), CParserResFile::parseInt(numbers[1]),
                                        CParserResFile::parseInt(numbers[2])});
    }
}

bool CResTask::initRes()
{
    return LoadResMap("TaskConfig.txt", m_tasks, [](const CParserResFile& file, int row, TASK_INFOR& t) {
        t.id = file.getIntValue(row, "id");
        t.type = file.getIntValue(row, "type");
        t.limit = file.getIntValue(row, "limit");
        stringToRewardInfor(file.getStringValue(row, "rewardInfo"), t.rewardInfo);
        return t.id;
    });
}

const TASK_INFOR* CResTask::getTask(int id) const
{
    auto it = m_tasks.find(id);
    return it == m_tasks.end() ? nullptr : &it->second;
}
