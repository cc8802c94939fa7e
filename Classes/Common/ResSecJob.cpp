/*
 * Loads SecondaryJobConfig.txt into jobs keyed by id. It gathers the ids of one stage into a
 * member vector that each call reuses.
 */
#include "Common/ResSecJob.h"

#include "Common/ResTableLoad.h"

CResSecJob::CResSecJob() = default;
CResSecJob::~CResSecJob() = default;

bool CResSecJob::initRes()
{
    return LoadResMap("SecondaryJobConfig.txt", m_jobs, [](const CParserResFile& file, int row, SEC_JOB& j) {
        j.id = file.getIntValue(row, "id");
        j.stage = file.getIntValue(row, "stage");
        j.preJobid = file.getIntValue(row, "preJobid");
        j.maxpoint = file.getIntValue(row, "maxpoint");
        return j.id;
    });
}

const SEC_JOB* CResSecJob::getSecJobInfo(int id) const
{
    auto it = m_jobs.find(id);
    return it == m_jobs.end() ? nullptr : &it->second;
}

std::vector<int>& CResSecJob::getSecJobId(int stage)
{
    // The vector is cleared first so it holds only this stage. Walking the sorted table leaves the
    // ids ascending, and a stage with no jobs returns the vector empty.
    m_stageIds.clear();
    for (const auto& [id, job] : m_jobs) {
        if (job.stage == stage) {
            m_stageIds.push_back(id);
        }
    }
    return m_stageIds;
}
