/*
 * Loads job description rows into a map keyed by the jobId cell rather than a column named id, and
 * returns one job's record or null.
 */
#include "Common/ResJobDes.h"

#include "Common/ResTableLoad.h"

CResJobDes::CResJobDes() = default;
CResJobDes::~CResJobDes() = default;

bool CResJobDes::initRes()
{
    return LoadResMap("JobDesConfig.txt", m_jobs, [](const CParserResFile& file, int row, JobDes_Info& j) {
        j.jobId = file.getIntValue(row, "jobId");
        file.getStringValue(row, "job", j.job);
        j.mainAttr = file.getIntValue(row, "mainAttr");
        file.getStringValue(row, "describe", j.describe);
        j.strenght = file.getIntValue(row, "strenght");
        j.dexerity = file.getIntValue(row, "dexerity");
        j.constitution = file.getIntValue(row, "constitution");
        j.endurance = file.getIntValue(row, "endurance");
        // The four attribute cells above become ints; jobId is what the record is filed under.
        return j.jobId;
    });
}

const JobDes_Info* CResJobDes::getJobDesInfo(int jobId) const
{
    auto it = m_jobs.find(jobId);
    return it == m_jobs.end() ? nullptr : &it->second;
}
