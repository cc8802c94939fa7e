/*
 * Turns numeric codes from the game data into display words through two lookups. Dense codes use
 * plain arrays, where the entry at position code minus first is the word, while the sparse
 * attribute ids use a table of code and text pairs searched in order. Every method is const and
 * builds a new string, which is empty when the code is not covered.
 */
#include "ChineseTextView.h"

namespace {

// Pairs one code with its label; every text in the tables below is a literal, never null.
struct CodeText {
    int code;
    const char* text;
};

template <size_t N>
std::string lookUp(const CodeText (&table)[N], int code)
{
    // Linear scan that returns the first match; the codes in kAttributes are distinct, though
    // several codes share one label, such as 101 and 102.
    for (const CodeText& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return std::string();
}

// Indexed tables: entry i is the text of code first + i.
template <size_t N>
std::string fromIndex(const char* const (&table)[N], int first, int code)
{
    // Tests code < first before subtracting, so no negative index is formed. Example with kParts
    // (ten entries, first 1): code 10 gives entry 9, code 11 gives 10 >= 10 and returns empty, and
    // code 0 returns empty.
    if (code < first || code - first >= static_cast<int>(N)) {
        return std::string();
    }
    return table[code - first];
}

const char* const kParts[] = {"肩膀", "戒指", "腰带", "胸甲", "主手武器", "副手武器", "护腿", "鞋子", "手套", "项链"};
const char* const kQualities[] = {"白", "绿", "蓝", "紫", "橙"};
const char* const kJobs[] = {"冒险者", "战士",   "智者",   "射手",   "影锋客", "拳宗",   "秘咒使",   "祈光侍",
                             "幽踪侠", "火铳师", "血怒卫", "寂灭者", "擒拿",   "罡劲者", "四象术士", "驭灵者",
                             "誓盾者", "镇邪僧", "绝杀者", "隐刃",   "工造匠", "爆破手"};
const char* const kRaces[] = {"人", "魔", "天"};
const char* const kGems[] = {"红", "绿", "蓝", "黄"};
const char* const kEquipTypes[] = {"通用", "轻甲", "中甲", "重甲", "轻武", "中武", "重武", "远程", "法杖", "特异"};

// Codes absent here (116, 122, 304 among them) have no label.
const CodeText kAttributes[] = {
    {1, "智力"},         {2, "敏捷"},       {3, "体质"},           {4, "力量"},
    {101, "攻击力"},     {102, "攻击力"},   {103, "命中"},         {104, "暴击"},
    {105, "闪避"},       {106, "韧性"},     {107, "护甲"},         {108, "血量"},
    {109, "格挡"},       {110, "护甲穿透"}, {111, "伤害值\t"},     {112, "免伤"},
    {113, "攻击吸血"},   {114, "攻击力"},   {115, "闪避值"},       {117, "韧性值"},
    {118, "护甲值"},     {119, "命中值"},   {120, "攻击吸血"},     {121, "对攻击者造成伤害"},
    {123, "护甲穿透"},   {124, "生命值"},   {125, "暴击值"},       {126, "格挡值"},
    {127, "最终伤害值"}, {201, "暴击率"},   {202, "格挡率"},       {203, "暴击强度\t"},
    {204, "免伤率"},     {205, "命中率"},   {206, "暴击率"},       {207, "格挡率"},
    {208, "免伤率"},     {301, "装备掉率"}, {302, "回合恢复生命"}, {303, "金币掉落数值"},
    {305, "经验值"},
};

} // namespace

std::string ChineseTextView::equipName(int part) const
{
    return fromIndex(kParts, 1, part);
}

std::string ChineseTextView::equipQuality(int quality) const
{
    return fromIndex(kQualities, 1, quality);
}

std::string ChineseTextView::equipAttribute(int attr) const
{
    return lookUp(kAttributes, attr);
}

std::string ChineseTextView::roleJob(int job) const
{
    // kJobs holds 22 entries, so codes 1 to 22 have a word.
    return fromIndex(kJobs, 1, job);
}

std::string ChineseTextView::roleRace(int race) const
{
    return fromIndex(kRaces, 1, race);
}

std::string ChineseTextView::gemType(int type) const
{
    return fromIndex(kGems, 1, type);
}

std::string ChineseTextView::equipType(int type) const
{
    // First is 0 here, so codes 0 to 9 cover the ten entries.
    return fromIndex(kEquipTypes, 0, type);
}
