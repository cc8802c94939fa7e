#ifndef CLASSES_UI_WIDGET_EQUIPLISTUTIL_H
#define CLASSES_UI_WIDGET_EQUIPLISTUTIL_H

#include "Common/ResEquipment.h"

#include <cstdint>
#include <map>
#include <vector>

// Sort records of the suit list are SUIT_SPREO of the equipment table, with the part as key.
// Descending part; used with a stable sort, so equal parts keep ascending base ids.
bool suitType(const SUIT_SPREO& a, const SUIT_SPREO& b);

// The derived equipment lists pages ask for: bag artifacts, bag pieces to smelt, and the
// suit pieces of a level band. A value object; the lists go to the caller. Main thread only.
class EquipListUtil {
public:
    // The equipment store's bag lists, as new vectors.
    std::vector<int64_t> save_artifactList_Util(int64_t excludeId);
    std::vector<int64_t> save_noArtifaceList_Util();
    // -1 for an index outside the list. The same operation under two names.
    int64_t getByIndex_artifact_Util(std::vector<int64_t>& list, int index);
    int64_t getByIndex_noArtifact_Util(std::vector<int64_t>& list, int index);

    // Takes the bound equipment table's rows (none when no table is bound).
    void getEquipMent();
    // Suit pieces other than weapons, of levels level + 1 to level + 10, or from level 120 on
    // of every level not below it: suits in ascending id, each by descending part.
    std::vector<int> getSuitList(int level);
    // The base ids of the rows, suit by suit in ascending suit id.
    std::vector<int> sreopSuitType(std::vector<EQUIPMENT>& rows, std::map<int, int>& suits);
    // Rewrites ids by descending part, equal parts in their order; ids without a row drop out.
    void sreopSuitPart(std::vector<int>& ids);

private:
    const EQUIPMENT* _row(int id) const;

    // A view of the bound table's rows, not a copy: copying 8,000 rows on every suit list
    // cost more than the list itself. The loaded tables live for the process; null until
    // getEquipMent.
    const EquipmentMap* m_equipments = nullptr;
};

#endif
