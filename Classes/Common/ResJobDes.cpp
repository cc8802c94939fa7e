#include "Common/ResJobDes.h"

#include "Common/ResTableLoad.h"

CResJobDes::CResJobDes() = default;
CResJobDes::~CResJobDes() = default;

bool CResJobDes::initRes()
{
    m_jobs.clear();
    return LoadResTable("JobDesConfig.txt", [this](const CParserResFile& file, int row) {
        JobDes_Info j;
        j.jobId = file.getIntValue(row, "jobId");
        j.job = file.getStringValue(row, "job");
        j.mainAttr = file.getIntValue(row, "mainAttr");
        j.describe = file.getStringValue(row, "describe");
        j.strenght = file.getIntValue(row, "strenght");
        j.dexerity = file.getIntValue(row, "dexerity");
        j.constitution = file.getIntValue(row, "constitution");
        j.endurance = file.getIntValue(row, "endurance");
        StoreRow(m_jobs, j.jobId, std::move(j));
    });
}

const JobDes_Info* CResJobDes::getJobDesInfo(int jobId) const
{
    auto it = m_jobs.find(jobId);
    return it == m_jobs.end() ? nullptr : &it->second;
}
