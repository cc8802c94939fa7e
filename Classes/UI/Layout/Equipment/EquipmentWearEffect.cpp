/*
 * Turns attribute values into floating text lines on a CTextOverLapped burst: a gain is green with
 * a plus sign, a loss is red, and percent attributes are shown in hundredths. One path prints a
 * ready difference from HERO_ATTR in the long kAttrLines order. The other rebuilds the base values
 * of two stored pieces through baseValuesOf, subtracts them with clamping and prints the
 * kBaseLines. The chip path only queues one line on a burst that the caller owns and shows later.
 */
#include "Equipment/EquipmentWearEffect.h"

#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

using namespace engine;

namespace {

// Integer prints the value as it is; Percent prints it as hundredths with one decimal.
enum class Form { Integer, Percent };

struct AttrLine {
    int id;
    const char* label;
    Form form;
};

// The order and labels of the lines; 304 (the fight value) never shows.
const AttrLine kAttrLines[] = {
    {1, "智力", Form::Integer},         {2, "敏捷", Form::Integer},           {3, "体质", Form::Integer},
    {4, "力量", Form::Integer},         {101, "最小伤害", Form::Integer},     {102, "最大伤害", Form::Integer},
    {103, "命中", Form::Integer},       {104, "暴击", Form::Integer},         {105, "闪避", Form::Integer},
    {106, "韧性", Form::Integer},       {107, "护甲", Form::Integer},         {108, "血量", Form::Integer},
    {109, "格挡", Form::Integer},       {110, "护甲穿透", Form::Integer},     {111, "伤害值", Form::Integer},
    {112, "免伤", Form::Integer},       {113, "攻击吸血", Form::Integer},     {114, "攻击力", Form::Percent},
    {115, "闪避值", Form::Percent},     {117, "韧性值", Form::Percent},       {118, "护甲值", Form::Percent},
    {119, "命中值", Form::Percent},     {120, "攻击吸血", Form::Percent},     {121, "对攻击者造成伤害", Form::Percent},
    {123, "护甲穿透值", Form::Percent}, {124, "生命值", Form::Percent},       {125, "暴击值", Form::Percent},
    {126, "格挡值", Form::Percent},     {127, "最终伤害值", Form::Percent},   {201, "暴击率", Form::Percent},
    {202, "格挡率", Form::Percent},     {203, "暴击参数系数", Form::Percent}, {204, "免伤率", Form::Percent},
    {205, "命中率", Form::Percent},     {206, "暴击率", Form::Percent},       {207, "格挡率", Form::Percent},
    {208, "免伤率", Form::Percent},     {301, "装备掉率", Form::Percent},     {302, "回合恢复生命", Form::Integer},
    {303, "金币掉落", Form::Integer},   {305, "经验掉落", Form::Integer},
};

// The lines of one piece against another, in this order.
const AttrLine kBaseLines[] = {
    {1, "智力", Form::Integer},       {2, "敏捷", Form::Integer},       {3, "体质", Form::Integer},
    {4, "力量", Form::Integer},       {108, "血量", Form::Integer},     {101, "最小伤害", Form::Integer},
    {102, "最大伤害", Form::Integer}, {107, "护甲", Form::Integer},     {109, "格挡", Form::Integer},
    {104, "暴击", Form::Integer},     {105, "闪避", Form::Integer},     {106, "韧性", Form::Integer},
    {103, "命中", Form::Integer},     {110, "护甲穿透", Form::Integer},
};

// A piece's base values: ids whose last value counts, and ids whose values add up; every other
// id is left out.
const int kReplacedIds[] = {1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 109};
// An id in neither list, such as 114 to 127, never reaches the base values.
const int kSummedIds[] = {110, 111, 112, 113, 201, 202, 203, 204, 301, 302, 303, 305};

template <size_t N>
bool holds(const int (&ids)[N], int id)
{
    for (int each : ids) {
        if (each == id) {
            return true;
        }
    }
    return false;
}

// Queues the line of a non-zero value.
void queueLine(CTextOverLapped* widget, const AttrLine& line, int value)
{
    // Zero means the attribute did not change, so no line is queued for it.
    if (value == 0) {
        return;
    }
    std::string text;
    if (line.form == Form::Integer) {
        // %d already prints the minus sign of a loss, so only a gain needs the explicit plus: 5
        // gives "+5" and -3 gives "-3" after the label.
        text = value > 0 ? FormatString("%s +%d", line.label, value) : FormatString("%s %d", line.label, value);
    } else {
        // The value is in hundredths: 150 prints "+1.5%" in green, and -250 prints "-2.5%" in red.
        const double percent = value / 100.0;
        text =
            value > 0 ? FormatString("%s +%0.1f", line.label, percent) : FormatString("%s %0.1f", line.label, percent);
        text += "%";
    }
    widget->addText(text, value > 0 ? ccGREEN : ccRED);
}

// A piece's base values by the position of their id in HERO_ATTR, which holds every id of
// them. Values come from the server: sums and differences are taken wide and clamped.
using BaseValues = std::array<int64_t, HERO_ATTR::kCount>;

BaseValues baseValuesOf(long long equipId)
{
    // The array starts zero-filled, so a piece that is not stored counts as all zeros, and each
    // line then shows the full value of the other piece.
    BaseValues values{};
    const EquipInfo* piece = CDataCenter::getInstance()->getEquipDataCenter()->getByID(equipId);
    if (piece == nullptr) {
        return values;
    }
    for (const EquipAttr& attr : piece->attrinfos()) {
        const int id = attr.attrdata().attrid();
        const int index = HERO_ATTR::indexOf(id);
        // Ids that have no slot in HERO_ATTR are skipped before any index is used.
        if (index < 0) {
            continue;
        }
        // Two entries of id 110 worth 5 and 7 give 12, while two entries of id 101 worth 5 and 7
        // give 7.
        if (holds(kReplacedIds, id)) {
            values[index] = attr.attrdata().attrvalue();
        } else if (holds(kSummedIds, id)) {
            values[index] += attr.attrdata().attrvalue();
        }
    }
    return values;
}

// The subtraction happens in 64 bits and is then clamped into int: after 2147483647 and before -1
// give 2147483648, which becomes 2147483647.
int clampedDifference(int64_t after, int64_t before)
{
    return static_cast<int>(
        std::clamp<int64_t>(after - before, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void CEquipmentWearEffect::showWearEffect(HERO_ATTR& diff)
{
    CTextOverLapped* widget = CTextOverLapped::create();
    // kAttrLines sets the order on screen, and an id with no line in it is never printed.
    for (const AttrLine& line : kAttrLines) {
        queueLine(widget, line, diff.get(line.id));
    }
    widget->display(true);
}

void CEquipmentWearEffect::showWearEffect(long long oldEquipId, long long newEquipId)
{
    const BaseValues before = baseValuesOf(oldEquipId);
    const BaseValues after = baseValuesOf(newEquipId);
    CTextOverLapped* widget = CTextOverLapped::create();
    for (const AttrLine& line : kBaseLines) {
        // Relies on every kBaseLines id having a HERO_ATTR slot, because the index is not checked
        // for a negative value here.
        const int index = HERO_ATTR::indexOf(line.id);
        // New minus old, so a value the new piece raises shows green.
        queueLine(widget, line, clampedDifference(after[index], before[index]));
    }
    widget->display(true);
}

void CEquipmentWearEffect::showChipText(CTextOverLapped* widget, int chipPropId, int count)
{
    if (widget == nullptr) {
        return;
    }
    std::string text;
    // Each of the four chip prop ids gets its own line, with the count filled in.
    switch (chipPropId) {
    case 9001:
        text = FormatString("获得%d块普通碎片", count);
        break;
    case 9002:
        text = FormatString("获得%d块高级碎片", count);
        break;
    case 9003:
        text = FormatString("获得%d块套装碎片", count);
        break;
    case 9004:
        text = FormatString("获得%d块至尊碎片", count);
        break;
    default:
        break;
    }
    // The colour is picked from the chip prop id, and white is passed as the fallback.
    widget->addText(text, GetEquipChipColor(chipPropId, ccWHITE));
}
