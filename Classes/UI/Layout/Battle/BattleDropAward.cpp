/*
 * Builds battle-log HTML lines for a battle's drops. createDropItemLog counts equipment pieces and
 * sale money per quality and lists props by name; createDropTreasureLog groups chests by the grade
 * in the last digit of their base id, writing one line for each opened chest with its first
 * content and one line for the unopened rest. Lookups go through CResourceControl's item and
 * equipment tables, and an unknown record, quality or grade produces no line. Sums are kept in 64
 * bits and clamped before they reach a %d.
 */
#include "Battle/BattleDropAward.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include <climits>
#include <cstdint>
#include <map>

namespace {

// Qualities 1 to 5 and grades 1 to 3 index the tables below as value-1.
constexpr int kQualityCount = 5;
constexpr int kGradeCount = 3;

const char* const kQualityColour[kQualityCount] = {"FFFFFF", "00FF00", "1C51E7", "DA0FD3", "FF7F00"};
const char* const kQualityWord[kQualityCount] = {"白", "绿", "蓝", "紫", "橙"};
const char* const kGradeColour[kGradeCount] = {"D17446", "D9E1EA", "FFEA00"};
const char* const kKeyName[kGradeCount] = {"铜钥匙", "银钥匙", "金钥匙"};
const char* const kChestName[kGradeCount] = {"铜宝箱", "银宝箱", "金宝箱"};

// Saturates a 64-bit sum for a %d; 3000000000 becomes INT_MAX.
int clampToInt(int64_t value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Names category 1 contents by id; an unlisted id gives null, and the chest line then names
// nothing.
const char* attributeName(int id)
{
    switch (id) {
    case 1001:
        return "钻石";
    case 1002:
        return "金币";
    case 1004:
        return "经验";
    case 1009:
        return "Boss挑战次数";
    default:
        return nullptr;
    }
}

// The name and colour of a chest's content; false when it has no name.
bool chestContent(const DropAward::Item& item, int grade, std::string& name, std::string& colour)
{
    CResourceControl* tables = CResourceControl::getInstance();
    // The category is the item type divided by 10000, so 30012 gives 3.
    switch (item.itemtype() / 10000) {
    case 1: {
        const char* attribute = attributeName(item.itemid());
        if (attribute == nullptr) {
            return false;
        }
        name = attribute;
        colour = "FFFFFF";
        return true;
    }
    case 3: {
        const ITEM_INFOR* record = tables->getResItem()->getItem(item.itemid());
        if (record == nullptr) {
            return false;
        }
        name = record->name;
        colour = "FFFFFF";
        return true;
    }
    case 4: {
        const EQUIPMENT* record = tables->getResEquipment()->getEquitment(item.itemid());
        if (record == nullptr) {
            return false;
        }
        name = record->name;
        // Equipment in a chest is coloured by the chest's grade, not by the record's quality; the
        // format supplies its own "#" before the colour.
        colour = ColorToHtmlString(GetEquipmentColor(grade)).substr(1);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

CBattleDropAward* CBattleDropAward::create()
{
    auto* node = new CBattleDropAward();
    node->init();
    node->autorelease();
    return node;
}

// Each equipment entry counts as one piece, whatever its item count; a sold entry adds its sell
// price once. The sold flag is kept apart from the sum, so a sale at price 0 still gets a line. A
// prop name seen twice keeps the last count.
std::vector<std::string> CBattleDropAward::createDropItemLog(const DropAward& drop)
{
    CResourceControl* tables = CResourceControl::getInstance();
    int64_t pieces[kQualityCount] = {};
    int64_t sales[kQualityCount] = {};
    bool sold[kQualityCount] = {};
    std::map<std::string, int> props;
    for (const DropAward::Item& item : drop.item()) {
        const int category = item.itemtype() / 10000;
        if (category == 4) {
            const EQUIPMENT* record = tables->getResEquipment()->getEquitment(item.itemid());
            if (record == nullptr || record->quality < 1 || record->quality > kQualityCount) {
                continue;
            }
            const int q = record->quality - 1;
            pieces[q] += 1;
            if (item.isbuy()) {
                sales[q] += record->sellPrice;
                sold[q] = true;
            }
        } else if (category == 3) {
            const ITEM_INFOR* record = tables->getResItem()->getItem(item.itemid());
            if (record != nullptr) {
                props[record->name] = item.itemcount();
            }
        }
    }
    std::vector<std::string> lines;
    // Lines run from the lowest quality to the highest, with each quality's drop line ahead of its
    // sale line.
    for (int q = 0; q < kQualityCount; ++q) {
        if (pieces[q] > 0) {
            lines.push_back(FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">掉    落 : </font>"
                                         "<font face = \"Font_24\" color = \"#%s\">%s色装备*%d</font></p>",
                                         kQualityColour[q], kQualityWord[q], clampToInt(pieces[q])));
        }
        if (sold[q]) {
            lines.push_back(FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">出售获得</font>"
                                         "<font face = \"Font_24\" color = \"#FFFF00\">金币*%d</font></p>",
                                         clampToInt(sales[q])));
        }
    }
    // std::map orders its keys by bytes, as the lines want.
    for (const auto& [name, count] : props) {
        lines.push_back(FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">掉    落 : </font>"
                                     "<font face = \"Font_24\" color = \"#%s\">%s*%d</font></p>",
                                     "FFFFFF", name.c_str(), count));
    }
    return lines;
}

std::vector<std::string> CBattleDropAward::createDropTreasureLog(const DropAward& drop)
{
    int64_t totals[kGradeCount] = {};
    bool listed[kGradeCount] = {};
    std::vector<const DropAward::Treasure*> opened[kGradeCount];
    for (const DropAward::Treasure& treasure : drop.treasure()) {
        // Base id 2003 gives grade 3, index 2; a last digit of 0 or from 4 to 9, or a negative
        // base id, is skipped.
        const int grade = treasure.baseid() % 10;
        if (grade < 1 || grade > kGradeCount) {
            continue;
        }
        // The totals add each treasure's count, while opened holds the entries whose state is 1,
        // each counted as one chest.
        totals[grade - 1] += treasure.count();
        listed[grade - 1] = true;
        if (treasure.state() == 1) {
            opened[grade - 1].push_back(&treasure);
        }
    }
    std::vector<std::string> lines;
    for (int g = 0; g < kGradeCount; ++g) {
        // A listed grade whose total is 0 and that has no opened chest still writes no line.
        if (!listed[g]) {
            continue;
        }
        for (const DropAward::Treasure* chest : opened[g]) {
            std::string line = FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">发现 : </font>"
                                            "<font face = \"Font_24\" color = \"#%s\">%s*1</font>"
                                            "<font face = \"Font_24\" color = \"#FFFFFF\">用 : </font>"
                                            "<font face = \"Font_24\" color = \"#%s\">%s </font>"
                                            "<font face = \"Font_24\" color = \"#FFFFFF\">打开获得了 </font>",
                                            kGradeColour[g], kChestName[g], kGradeColour[g], kKeyName[g]);
            std::string name;
            std::string colour;
            // Only a chest's first content is named; without a name the line closes with no
            // content.
            if (chest->item_size() > 0 && chestContent(chest->item(0), g + 1, name, colour)) {
                line += FormatString("<font face = \"Font_24\" color = \"#%s\">%s*%d </font></p>", colour.c_str(),
                                     name.c_str(), chest->item(0).itemcount());
            } else {
                line += "</p>";
            }
            lines.push_back(line);
        }
        // Two treasures with counts 3 and 1, one of them opened, leave 4 - 1 = 3 unopened chests
        // on one line.
        const int64_t rest = totals[g] - static_cast<int64_t>(opened[g].size());
        if (rest > 0) {
            lines.push_back(FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">发现 : </font>"
                                         "<font face = \"Font_24\" color = \"#%s\">%s*%d</font>"
                                         "<font face = \"Font_24\" color = \"#FFFFFF\">没有 : </font>"
                                         "<font face = \"Font_24\" color = \"#%s\">%s </font>"
                                         "<font face = \"Font_24\" color = \"#FFFFFF\">遗憾地离开了</font></p>",
                                         kGradeColour[g], kChestName[g], clampToInt(rest), kGradeColour[g],
                                         kKeyName[g]));
        }
    }
    return lines;
}
