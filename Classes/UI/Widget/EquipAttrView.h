#ifndef CLASSES_UI_WIDGET_EQUIPATTRVIEW_H
#define CLASSES_UI_WIDGET_EQUIPATTRVIEW_H

#include "Common/ResSuitAttr.h"
#include "Equip.pb.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One signed value per attribute id of the protocol's attr enumeration, in its order
// (1 to 4, 101 to 115, 117 to 121, 123 to 127, 201 to 208, 301 to 305); percentages are in
// hundredths of a percent.
struct HERO_ATTR {
    static constexpr int kCount = 42;

    // Position of the id in the record, or -1 for an id the enumeration lacks (116, 122 ...).
    static int indexOf(int attrId);
    // The id at a position from 0 to kCount - 1.
    static int idAt(int index);

    // 0 for an id the enumeration lacks.
    int32_t get(int attrId) const;

    int32_t values[kCount] = {};
};

// The role and change records of a character page, and the suit section of an equipment
// description as rich-text markup rows. Main thread only.
class EquipAttrView {
public:
    // Stores the role value; with recordChange the move from the previous role value is kept
    // first, except for the fight value (304). Ids outside the enumeration change nothing.
    void attributeValue(int attrId, int value, bool recordChange);
    void attrRoleZero() { _attrZero(m_roleAttr); }
    void attrChangeZero() { _attrZero(m_changeAttr); }
    HERO_ATTR& getRoleAttr() { return m_roleAttr; }
    HERO_ATTR& getChangeAttr() { return m_changeAttr; }

    // Another player's worn pieces by slot: the suit counts come from these from now on.
    void playerInfo(std::map<int, EquipInfo>& equipment);

    // Appends the suit rows of the piece's suit (baseId 0: of every suit the map holds).
    // status is the piece's (0 bag, 1 hero, 2 mercenary, -1 forged); preview is for pieces
    // the player does not own. A piece of no suit appends nothing.
    void suitAttrView(int baseId, int status, std::string& html, bool preview);

private:
    static void _attrZero(HERO_ATTR& attr);
    void _suit_list_html(int baseId, std::string& html, const std::vector<int>& owned, bool preview);
    void _suit_attr_str(const SUITATTRINFO* suit, std::string& html, int pieces, int owned, bool preview);

    HERO_ATTR m_roleAttr;
    HERO_ATTR m_changeAttr;
    std::map<int, EquipInfo> m_playerEquip;
};

#endif
