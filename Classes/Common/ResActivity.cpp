/*
 * Loads the activity reward table into one list per activity type and answers queries on one
 * type's list: by position, by id, by limit, or a count of steps up to a value. initRes fills
 * m_types row by row. Every query goes through steps, which gives null for a type with no rows;
 * each query turns that null into null or 0.
 */
#include "Common/ResActivity.h"

#include "Common/ResTableLoad.h"

CResActivity::CResActivity() = default;
CResActivity::~CResActivity() = default;

bool CResActivity::initRes()
{
    // Cleared first, so a second load replaces the lists instead of appending to them.
    m_types.clear();
    return LoadResTable("ActivityRewardsConfig.txt", [this](const CParserResFile& file, int row) {
        ACTIVITY_INFOR a;
        a.id = file.getIntValue(row, "id");
        a.limit = file.getIntValue(row, "limit");
        a.price = file.getIntValue(row, "price");
        parserRewardInforFromResource(file.getStringValue(row, "rewardInfo"), a.rewardInfo);
        // operator[] creates a type's list on its first row, and rows keep file order within it. A
        // missing "type" cell reads as 0, so such rows land under type 0.
        m_types[file.getIntValue(row, "type")].push_back(std::move(a));
    });
}

const std::vector<ACTIVITY_INFOR>* CResActivity::steps(int type) const
{
    auto it = m_types.find(type);
    return it == m_types.end() ? nullptr : &it->second;
}

int CResActivity::getActivityCount(int type) const
{
    const std::vector<ACTIVITY_INFOR>* list = steps(type);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

const ACTIVITY_INFOR* CResActivity::getActivityInforByIndex(int type, int index) const
{
    const std::vector<ACTIVITY_INFOR>* list = steps(type);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return nullptr;
    }
    return &(*list)[static_cast<size_t>(index)];
}

const ACTIVITY_INFOR* CResActivity::getActivityInforById(int type, int id) const
{
    const std::vector<ACTIVITY_INFOR>* list = steps(type);
    if (list == nullptr) {
        return nullptr;
    }
    for (const ACTIVITY_INFOR& a : *list) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

int CResActivity::getActivityInforByLimit(int type, int limit) const
{
    const std::vector<ACTIVITY_INFOR>* list = steps(type);
    if (list == nullptr) {
        return 0;
    }
    // Each match overwrites id, so the last matching step wins. For example, limits 5, 10, 5 with
    // ids 1, 2, 3, asked for 5, give 3.
    int id = 0;
    for (const ACTIVITY_INFOR& a : *list) {
        if (a.limit == limit) {
            id = a.id;
        }
    }
    return id;
}

int CResActivity::getActivityCountByLimit(int type, int value) const
{
    const std::vector<ACTIVITY_INFOR>* list = steps(type);
    if (list == nullptr) {
        return 0;
    }
    int count = 0;
    for (const ACTIVITY_INFOR& a : *list) {
        // The order of the list plays no part here. For example, limits 10, 30, 20 with value 20
        // count 2.
        if (a.limit <= value) {
            ++count;
        }
    }
    return count;
}
