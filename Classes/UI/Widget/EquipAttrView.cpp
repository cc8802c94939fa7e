/*
 * Maps protocol attribute ids to positions in a fixed 42-slot record. It keeps a role record and a
 * change record that attributeValue updates together. It also writes the suit section of an
 * equipment description as table rows of rich-text markup. suitAttrView picks a suit map from one
 * of three sources: the table by level when previewing, another player's pieces once playerInfo
 * has stored any, or otherwise the player's own pieces by status. For each suit it writes a title
 * row with a count, one row per piece coloured when worn, and the bonus rows for 2, 4, 6, 8 and 10
 * pieces, highlighted once enough are owned.
 */
#include "EquipAttrView.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"
#include "StoreTables.h"

#include <algorithm>
#include <limits>

namespace {

// Ascending order is required by the lower_bound in indexOf; 4 + 15 + 10 + 8 + 5 entries make the
// 42 of kCount.
const int kAttrIds[HERO_ATTR::kCount] = {
    1,   2,   3,   4,                                                          // base
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, // values
    117, 118, 119, 120, 121, 123, 124, 125, 126, 127,                          // percentages
    201, 202, 203, 204, 205, 206, 207, 208,                                    // rates
    301, 302, 303, 304, 305,                                                   // drops and fight value
};

// The fight value is stored but never recorded as a change.
const int kFightValue = 304;
// From vampire on, bonuses are hundredths of a percent.
const int kFirstPercentAttr = 113;

// Grey marks unworn pieces and bonuses not yet reached, yellow a worn piece, and green a bonus
// whose piece count is met.
const char* const kGrey = "#BBBBBB";
const char* const kWornPiece = "#FCFF00";
const char* const kActiveBonus = "#00FF24";

// The opening of a title, piece or spacer row, and of a bonus row; the colour follows.
const char* const kLargeRow = "<tr><td align=\"left\" height=\"28\" width=\"100%\"><font face=\"Font_24\" color=\"";
const char* const kSmallRow = "<tr><td align=\"left\" height=\"26\" width=\"100%\"><font face=\"Font_22\" color=\"";

void appendRow(std::string& html, const char* opening, const char* colour, const std::string& text)
{
    // Each row closes its font, cell and row tags, so rows can be appended one after another.
    html += opening;
    html += colour;
    html += "\">";
    html += text;
    html += "</font></td></tr>";
}

// Only the even counts 2 to 10 have bonus lists; any other count yields null and no rows.
const std::vector<REWARD_INFOR_D>* bonusesFor(const SUITATTRINFO& suit, int pieces)
{
    switch (pieces) {
    case 2:
        return &suit.equipmentEffect2;
    case 4:
        return &suit.equipmentEffect4;
    case 6:
        return &suit.equipmentEffect6;
    case 8:
        return &suit.equipmentEffect8;
    case 10:
        return &suit.equipmentEffect10;
    default:
        return nullptr;
    }
}

} // namespace

int HERO_ATTR::indexOf(int attrId)
{
    const int* end = kAttrIds + kCount;
    // Example: 113 lands on index 16 (101 sits at 4). 116 lands on 117, which differs, so the
    // result is -1.
    const int* it = std::lower_bound(kAttrIds, end, attrId);
    return it != end && *it == attrId ? static_cast<int>(it - kAttrIds) : -1;
}

int HERO_ATTR::idAt(int index)
{
    // Out of range yields 0, which is no attribute id.
    return index >= 0 && index < kCount ? kAttrIds[index] : 0;
}

int32_t HERO_ATTR::get(int attrId) const
{
    const int index = indexOf(attrId);
    return index < 0 ? 0 : values[index];
}

void EquipAttrView::attributeValue(int attrId, int value, bool recordChange)
{
    const int index = HERO_ATTR::indexOf(attrId);
    // Unknown ids leave both records untouched.
    if (index < 0) {
        return;
    }
    if (recordChange && attrId != kFightValue) {
        // Both values come from the server: the move is taken in 64 bits and held at the
        // ends of the 32-bit range instead of overflowing.
        const int64_t move = int64_t{value} - m_roleAttr.values[index];
        m_changeAttr.values[index] = static_cast<int32_t>(
            std::clamp<int64_t>(move, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    // Written after the change is taken, since the change needs the previous role value; e.g. 120
    // after 100 records +20.
    m_roleAttr.values[index] = value;
}

void EquipAttrView::_attrZero(HERO_ATTR& attr)
{
    std::fill(std::begin(attr.values), std::end(attr.values), 0);
}

void EquipAttrView::playerInfo(std::map<int, EquipInfo>& equipment)
{
    // A non-empty copy makes later non-preview suit sections count this player's pieces instead of
    // the viewer's.
    m_playerEquip = equipment;
}

void EquipAttrView::suitAttrView(int baseId, int status, std::string& html, bool preview)
{
    // baseId 0 keeps wantedSuit 0 (all suits) and itemLevel 0 (the player's level is used).
    int wantedSuit = 0;
    int itemLevel = 0;
    if (baseId != 0) {
        const EQUIPMENT* row = findEquipRow(baseId);
        // Returns before the spacer row, so html is unchanged for a piece of no suit.
        if (row == nullptr || row->isSuit == 0) {
            return;
        }
        wantedSuit = row->isSuit;
        itemLevel = row->level;
    }
    // An empty spacer row opens the section.
    appendRow(html, kLargeRow, "#EDFB1E", "");

    CDataCenter* data = CDataCenter::getInstance();
    const int playerLevel = data->getPlayerDataCenter()->getLevel();
    const EquipData* store = data->getEquipDataCenter();
    const CResEquipment* table = getStoreTables().equipment;

    std::map<int, std::vector<int>> suitMap;
    if (preview) {
        if (table != nullptr) {
            suitMap = table->getSuitMapView(playerLevel, wantedSuit);
        }
    } else if (!m_playerEquip.empty()) {
        suitMap = store->playerSuitMap(m_playerEquip);
    } else {
        suitMap = store->getSuitViewMap(status);
    }

    for (const auto& entry : suitMap) {
        const SUITATTRINFO* suit = findSuitRow(entry.first);
        if (suit == nullptr) {
            // A suit the table lacks ends the section: no further suit is written.
            return;
        }
        if (wantedSuit != 0 && wantedSuit != entry.first) {
            continue;
        }
        const int owned = static_cast<int>(entry.second.size());
        // A bag piece (status 0) shows 0 in the title, but its bonus rows still use the real
        // count, e.g. 4 owned lights the 2- and 4-piece bonuses under "(0/10)".
        const int shown = status == 0 ? 0 : owned;
        appendRow(html, kLargeRow, "#FF1DAD",
                  preview ? suit->equipmentName : FormatString("%s (%d/10)", suit->equipmentName.c_str(), shown));

        // Piece rows are looked up at the piece's own level when one is given, else at the
        // player's.
        const int level = itemLevel != 0 ? itemLevel : playerLevel;
        if (table != nullptr) {
            for (int piece : table->getSuitViewBySuitId(entry.first, level, preview)) {
                _suit_list_html(piece, html, entry.second, preview);
            }
        }
        for (int pieces = 2; pieces <= 10; pieces += 2) {
            _suit_attr_str(suit, html, pieces, owned, preview);
        }
    }
}

void EquipAttrView::_suit_list_html(int baseId, std::string& html, const std::vector<int>& owned, bool preview)
{
    const EQUIPMENT* row = findEquipRow(baseId);
    if (row == nullptr) {
        return;
    }
    const char* colour = kGrey;
    if (!preview) {
        // A piece counts as worn when any owned piece shares its suit, part and same-name group;
        // preview always stays grey.
        for (int id : owned) {
            const EQUIPMENT* mine = findEquipRow(id);
            if (mine != nullptr && mine->isSuit == row->isSuit && mine->part == row->part &&
                mine->suitSameName == row->suitSameName) {
                colour = kWornPiece;
                break;
            }
        }
    }
    appendRow(html, kLargeRow, colour, FormatString("  %s", row->name.c_str()));
}

void EquipAttrView::_suit_attr_str(const SUITATTRINFO* suit, std::string& html, int pieces, int owned, bool preview)
{
    const std::vector<REWARD_INFOR_D>* bonuses = suit == nullptr ? nullptr : bonusesFor(*suit, pieces);
    if (bonuses == nullptr) {
        return;
    }
    // Example: 5 owned lights the 2- and 4-piece rows; 6, 8 and 10 stay grey.
    const char* colour = !preview && owned >= pieces ? kActiveBonus : kGrey;
    appendRow(html, kSmallRow, colour, FormatString("  (%d)件套装：", pieces));

    const ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    for (const REWARD_INFOR_D& bonus : *bonuses) {
        const std::string label = texts->equipAttribute(bonus.id);
        // Ids below 113 are whole numbers, e.g. 50 shows "+50".
        if (bonus.id < kFirstPercentAttr) {
            appendRow(html, kSmallRow, colour, FormatString("     %s +%d", label.c_str(), bonus.value));
        } else {
            // The value passes through a float and the division is in double: 335 shows 3.4
            // where a float division would show 3.3.
            const double percent = static_cast<float>(bonus.value) / 100.0;
            appendRow(html, kSmallRow, colour, FormatString("     %s +%0.1f%%", label.c_str(), percent));
        }
    }
}
