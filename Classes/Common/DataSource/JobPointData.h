#ifndef CLASSES_COMMON_DATASOURCE_JOBPOINTDATA_H
#define CLASSES_COMMON_DATASOURCE_JOBPOINTDATA_H

#include <map>

// Job points spent per job, the points not yet spent and the role level from which level-up
// gains are counted. Main thread only; setRoleLv publishes NOTIFY_ROLE_LEVEL_CHANGED.
class CJobPointData {
public:
    // A rise over a stored level that is not 0 adds one point per level, unless noGain; the
    // event follows whether or not anything changed.
    void setRoleLv(int level, bool noGain);
    void setSurPoint(int points) { m_surPoint = points; }
    int getSurPoint() const { return m_surPoint; }
    void saveJobPoint(std::map<int, int>& points) { m_jobPoints = points; }
    std::map<int, int>* getJobPointMap() { return &m_jobPoints; }
    // Empties the map and sets the surplus points to the stored role level, which stays.
    void clear();

private:
    int m_roleLv = 0;
    int m_surPoint = 0;
    std::map<int, int> m_jobPoints;
};

#endif
