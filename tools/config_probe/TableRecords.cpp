/*
 * Exposes each supported configuration table as a probe behind the TableRecords interface:
 * MakeTableRecords matches a file name against a fixed list of entries and builds a TableOf
 * wrapper, or AllianceRecords for the guild file. Each probe owns one table object; initRes
 * forwards to that table's initRes, and record and count query the same table object afterwards.
 * record(key) narrows the key to int and hands it to a per-table lambda that looks it up and
 * renders the found record as name=value lines through the Fields builder, returning an empty list
 * when nothing matches. count reports a size from the table, or -1 when the entry gives no
 * counter. TableRecordFiles lists the accepted names in entry order with the guild file last.
 */
#include "TableRecords.h"

#include "Common/CommonFunc.h"
#include "Common/ResActivity.h"
#include "Common/ResAlliance.h"
#include "Common/ResBattleParmeter.h"
#include "Common/ResBuff.h"
#include "Common/ResBuyCost.h"
#include "Common/ResDirtyWords.h"
#include "Common/ResErrorCodeConfig.h"
#include "Common/ResEquipment.h"
#include "Common/ResFesticalInfoConfig.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResGemstone.h"
#include "Common/ResGodly.h"
#include "Common/ResGuildWarCity.h"
#include "Common/ResItem.h"
#include "Common/ResJobDes.h"
#include "Common/ResMap.h"
#include "Common/ResMonster.h"
#include "Common/ResPet.h"
#include "Common/ResPlayerUpLevel.h"
#include "Common/ResProduct.h"
#include "Common/ResRandName.h"
#include "Common/ResSecJob.h"
#include "Common/ResSignContinously.h"
#include "Common/ResSkill.h"
#include "Common/ResSuitAttr.h"
#include "Common/ResTask.h"
#include "Common/ResTurnTable.h"
#include "Common/ResTurnTableRank.h"
#include "Common/ResVIP.h"

#include <climits>
#include <functional>
#include <map>

namespace {

using Lines = std::vector<std::string>;

// Collects name=value lines in call order: each adder appends exactly one line and returns the
// builder so calls chain, and take ends the chain by moving the lines out.
class Fields {
public:
    // Every numeric field goes through long long and std::to_string, so its value prints in plain
    // decimal whatever its width in the record.
    Fields& num(const char* name, long long value) { return add(name, std::to_string(value)); }
    Fields& text(const char* name, const std::string& value) { return add(name, value); }
    Fields& flag(const char* name, bool value) { return add(name, value ? "true" : "false"); }
    // Each pair prints as (id,value) and pairs are separated by single spaces, e.g. {1,5} and
    // {2,7} give godlyAttr=(1,5) (2,7); an empty vector still gives the line "godlyAttr=" with
    // nothing after the sign.
    Fields& pairs(const char* name, const std::vector<REWARD_INFOR_D>& pairs)
    {
        std::string shown;
        for (const REWARD_INFOR_D& p : pairs) {
            // The separator goes in front of every piece but the first, which is found by the
            // accumulated text still being empty.
            shown += (shown.empty() ? "" : " ") + FormatString("(%d,%d)", p.id, p.value);
        }
        return add(name, shown);
    }
    // Works for any record type with type, id and count members, printing each as (type,id,count)
    // with single spaces between, e.g. two triples give (1,100,2) (3,5,1).
    template <typename Triple>
    Fields& triples(const char* name, const std::vector<Triple>& triples)
    {
        std::string shown;
        for (const Triple& t : triples) {
            shown += (shown.empty() ? "" : " ") + triple(t);
        }
        return add(name, shown);
    }
    // Prints a single triple in the same (type,id,count) form, for records that hold one rather
    // than a list.
    template <typename Triple>
    Fields& one(const char* name, const Triple& t)
    {
        return add(name, triple(t));
    }
    // Moves the lines out, so the builder holds nothing useful afterwards and each chain ends with
    // exactly one take.
    Lines take() { return std::move(m_lines); }

private:
    template <typename Triple>
    static std::string triple(const Triple& t)
    {
        return FormatString("(%d,%d,%d)", t.type, t.id, t.count);
    }
    // The line is the name, an equals sign and the value as given, with no escaping of '=' or line
    // breaks inside the value.
    Fields& add(const char* name, const std::string& value)
    {
        m_lines.push_back(std::string(name) + "=" + value);
        return *this;
    }

    Lines m_lines;
};

// Keys outside the int range are rejected instead of narrowed, so a key like 4294967297 is never
// looked up as some other, wrapped int value.
bool toInt(int64_t key, int& out)
{
    if (key < INT_MIN || key > INT_MAX) {
        return false;
    }
    out = static_cast<int>(key);
    return true;
}

// A lookup by int key that answers null, printed through show.
template <typename Record>
Lines shown(const Record* record, const std::function<Lines(const Record&)>& show)
{
    // A null record is how these lookups signal a miss, and it becomes an empty list, the same
    // answer the other lookups give when nothing matches.
    return record == nullptr ? Lines() : show(*record);
}

// Adapts one table type to TableRecords: Record renders the entry for an int key, and Count is
// optional, its absence making count() answer -1.
template <typename Table>
class TableOf : public TableRecords {
public:
    using Record = std::function<Lines(const Table&, int)>;
    using Count = std::function<int(const Table&)>;

    // Both functions are moved in; the table itself is default-constructed here and stays unused
    // until initRes runs.
    TableOf(Record record, Count count) : m_record(std::move(record)), m_count(std::move(count)) {}

    // Forwards the table's own success or failure unchanged; record and count read this same
    // object afterwards.
    bool initRes() override { return m_table.initRes(); }
    Lines record(int64_t key) const override
    {
        int k = 0;
        // A key outside the int range gives an empty list without touching the table at all.
        return toInt(key, k) ? m_record(m_table, k) : Lines();
    }
    // -1 marks a table whose entry supplies no counter, which a caller can tell apart from a table
    // that reports 0.
    int count() const override { return m_count ? m_count(m_table) : -1; }

private:
    // Owned by value, so every probe built by MakeTableRecords carries a separate table instance.
    Table m_table;
    Record m_record;
    Count m_count;
};

// The chain order is the output line order; godlyAttr is the only list here and prints in the
// (id,value) pair form.
Lines equipmentLines(const EQUIPMENT& e)
{
    return Fields()
        .num("id", e.id)
        .num("part", e.part)
        .text("name", e.name)
        .text("icon", e.icon)
        .num("job", e.job)
        .num("type", e.type)
        .num("level", e.level)
        .num("quality", e.quality)
        .num("sellPrice", e.sellPrice)
        .num("smeltGain", e.smeltGain)
        .num("strengthAdd", e.strengthAdd)
        .num("forgeSmeltNeed", e.forgeSmeltNeed)
        .num("washCoinCost", e.washCoinCost)
        .text("maxMainAttr", e.maxMainAttr)
        .text("minMainAttr", e.minMainAttr)
        .text("attrValue", e.attrValue)
        .pairs("godlyAttr", e.godlyAttr)
        .num("punchCost", e.punchCost)
        .num("isSuit", e.isSuit)
        .num("honorValue", e.honorValue)
        .num("gainCommonChip", e.gainCommonChip)
        .num("gainHigherChip", e.gainHigherChip)
        .num("gainSuitChip", e.gainSuitChip)
        .num("gainSuperChip", e.gainSuperChip)
        .num("makeNeedCommon", e.makeNeedCommon)
        .num("makeNeedHigher", e.makeNeedHigher)
        .num("makeNeedSuit", e.makeNeedSuit)
        .num("makeNeedSuper", e.makeNeedSuper)
        .num("suitSameName", e.suitSameName)
        .take();
}

// Each of the five effect lists prints as space-separated (id,value) pairs, so a list with no
// entries yields a line ending right after the equals sign.
Lines suitLines(const SUITATTRINFO& s)
{
    return Fields()
        .num("id", s.id)
        .text("equipmentName", s.equipmentName)
        .num("suitId", s.suitId)
        .text("suitEffectId", s.suitEffectId)
        .pairs("equipmentEffect2", s.equipmentEffect2)
        .pairs("equipmentEffect4", s.equipmentEffect4)
        .pairs("equipmentEffect6", s.equipmentEffect6)
        .pairs("equipmentEffect8", s.equipmentEffect8)
        .pairs("equipmentEffect10", s.equipmentEffect10)
        .take();
}

// Text fields such as containItem and levelUpCost print exactly as stored, with no splitting of
// whatever they contain.
Lines itemLines(const ITEM_INFOR& i)
{
    return Fields()
        .num("id", i.id)
        .text("name", i.name)
        .text("description", i.description)
        .text("picture", i.picture)
        .num("type", i.type)
        .num("childType", i.childType)
        .num("levelLimit", i.levelLimit)
        .num("jobLimit", i.jobLimit)
        .num("price", i.price)
        .text("containItem", i.containItem)
        .text("levelUpCost", i.levelUpCost)
        .num("levelUpRate", i.levelUpRate)
        .text("luckyValueStr", i.luckyValueStr)
        .num("levelUpItem", i.levelUpItem)
        .num("strenght", i.strenght)
        .num("dexerity", i.dexerity)
        .num("constitution", i.constitution)
        .num("endurance", i.endurance)
        .num("quality", i.quality)
        .take();
}

// monsterIds, countWeight and the drop lists are kept as stored text, so one line shows each whole
// list.
Lines mapLines(const ST_MapInfo& m)
{
    return Fields()
        .num("id", m.id)
        .num("bossId", m.bossId)
        .num("nextMapId", m.nextMapId)
        .text("monsterIds", m.monsterIds)
        .text("countWeight", m.countWeight)
        .text("dropItems", m.dropItems)
        .text("bossDropItems", m.bossDropItems)
        .num("maxBattleLevel", m.maxBattleLevel)
        .num("maxFightTimes", m.maxFightTimes)
        .num("coinDrop", m.coinDrop)
        .num("expDrop", m.expDrop)
        .text("mapName", m.mapName)
        .text("monsterLevel", m.monsterLevel)
        .take();
}

// Every VIP field is numeric, so each line is a plain decimal number after the name.
Lines vipLines(const VIPINFOR& v)
{
    return Fields()
        .num("id", v.id)
        .num("fastBattleCount", v.fastBattleCount)
        .num("bossCount", v.bossCount)
        .num("buySilverCount", v.buySilverCount)
        .num("advancedShop", v.advancedShop)
        .num("payRmb", v.payRmb)
        .num("buyCouponCount", v.buyCouponCount)
        .num("encouraged", v.encouraged)
        .num("automaticWar", v.automaticWar)
        .num("sweepBOSS", v.sweepBOSS)
        .num("growthPlan", v.growthPlan)
        .num("backpackExpansion", v.backpackExpansion)
        .take();
}

// Every record of a group, each opened by its index.
template <typename Record>
Lines groupLines(int count, const std::function<const Record*(int)>& at, Lines (*show)(const Record&))
{
    Lines lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("[" + std::to_string(i) + "]");
        // at(i) is dereferenced without a null test, so every index below count has to give a
        // record. A count of 0 or less gives an empty list; a count of 2 gives [0], that record's
        // lines, [1], then its lines.
        Lines one = show(*at(i));
        lines.insert(lines.end(), one.begin(), one.end());
    }
    return lines;
}

// rewardInfo prints as space-separated (type,id,count) triples between the scalar fields.
Lines activityLines(const ACTIVITY_INFOR& a)
{
    return Fields()
        .num("id", a.id)
        .num("limit", a.limit)
        .triples("rewardInfo", a.rewardInfo)
        .num("price", a.price)
        .take();
}

// Same layout as activityLines with the item id and limit before the reward triples.
Lines festivalRewardLines(const FESTIVALREWARD& f)
{
    return Fields()
        .num("id", f.id)
        .num("itemid", f.itemid)
        .num("limit", f.limit)
        .triples("rewardInfo", f.rewardInfo)
        .take();
}

// One text by int key, printed as key=..., text=....
Lines textLines(const ResTableMap<int, std::string>& texts, int key, const char* keyName, const char* textName)
{
    const auto it = texts.find(key);
    // A missing key gives an empty list; a found one gives two lines, e.g. key 3 with text "x" and
    // labels id and dictionary give id=3 and dictionary=x.
    return it == texts.end() ? Lines() : Fields().num(keyName, it->first).text(textName, it->second).take();
}

using Maker = std::function<std::unique_ptr<TableRecords>()>;

// count defaults to null, which makes count() answer -1 for the entries that pass only a record
// function.
template <typename Table>
std::unique_ptr<TableRecords> make(typename TableOf<Table>::Record record,
                                   typename TableOf<Table>::Count count = nullptr)
{
    return std::make_unique<TableOf<Table>>(std::move(record), std::move(count));
}

// Pairs a configuration file name with a factory; the factory runs on each MakeTableRecords match
// and builds a new probe each time.
struct Entry {
    const char* file;
    Maker maker;
};

const std::vector<Entry>& entries()
{
    // Built once on first call as a function-local static, so the entry order is fixed and is also
    // the order TableRecordFiles reports.
    static const std::vector<Entry> all = {
        {"EquipConfig.txt",
         [] {
             // The count is the size of the equipment map, cast to int.
             return make<CResEquipment>(
                 [](const CResEquipment& t, int k) { return shown<EQUIPMENT>(t.getEquitment(k), equipmentLines); },
                 [](const CResEquipment& t) { return static_cast<int>(t.getEquipMentMap().size()); });
         }},
        {"SuitAttrConfig.txt",
         [] {
             // No counter is given, so count() answers -1 for this table.
             return make<CResSuitAttr>([](const CResSuitAttr& t, int k) {
                 return shown<SUITATTRINFO>(t.getSuitAttrInforById(k), suitLines);
             });
         }},
        {"GodlyConfig.txt",
         [] {
             return make<CResGodly>([](const CResGodly& t, int k) {
                 // This table is searched through its map, so a miss shows up as the end iterator
                 // rather than a null pointer, and gives an empty list.
                 auto it = t.getGodlyMap().find(k);
                 if (it == t.getGodlyMap().end()) {
                     return Lines();
                 }
                 const GODLY_INFO& g = it->second;
                 return Fields()
                     .num("id", g.id)
                     .num("godlyid", g.godlyid)
                     .num("level", g.level)
                     .num("exp", g.exp)
                     .num("upExp", g.upExp)
                     .num("attributeId", g.attributeId)
                     .num("attributeValue", g.attributeValue)
                     .take();
             });
         }},
        {"GemstoneConfig.txt",
         [] {
             return make<CResGemstone>([](const CResGemstone& t, int k) {
                 return shown<GEMSTONE>(t.getGemStoneInfo(k), [](const GEMSTONE& g) {
                     return Fields()
                         .num("id", g.id)
                         .num("level", g.level)
                         .num("property", g.property)
                         .num("value", g.value)
                         .num("goldExpend", g.goldExpend)
                         .num("gemstoneExpend", g.gemstoneExpend)
                         .num("luckyValue", g.luckyValue)
                         .take();
                 });
             });
         }},
        {"ItemConfig.txt",
         [] {
             return make<CResItem>([](const CResItem& t, int k) { return shown<ITEM_INFOR>(t.getItem(k), itemLines); });
         }},
        {"MonsterConfig.txt",
         [] {
             return make<CResMonster>([](const CResMonster& t, int k) {
                 return shown<MONSTER_INFOR>(t.getMonster(k), [](const MONSTER_INFOR& m) {
                     return Fields().num("id", m.id).text("name", m.name).text("picture", m.picture).take();
                 });
             });
         }},
        {"MapConfig.txt",
         [] {
             return make<CResMap>([](const CResMap& t, int k) { return shown<ST_MapInfo>(t.getMapInfo(k), mapLines); });
         }},
        {"BuffConfig.txt",
         [] {
             return make<CResBuff>([](const CResBuff& t, int k) {
                 return shown<Buff_Info>(t.getBuffInfo(k), [](const Buff_Info& b) {
                     return Fields()
                         .num("id", b.id)
                         .num("bufftype", b.bufftype)
                         .text("describe", b.describe)
                         .text("name", b.name)
                         .take();
                 });
             });
         }},
        {"BattleParameterConfig.txt",
         [] {
             return make<CResBattleParmeter>([](const CResBattleParmeter& t, int k) {
                 return shown<BATTLEPARMETER>(t.getBattleParInfo(k), [](const BATTLEPARMETER& p) {
                     return Fields()
                         .num("id", p.id)
                         .num("notHurtRate", p.notHurtRate)
                         .num("defenseValue", p.defenseValue)
                         .num("parryRate", p.parryRate)
                         .num("parryValue", p.parryValue)
                         .num("criticalRate", p.criticalRate)
                         .num("criticalValue", p.criticalValue)
                         .take();
                 });
             });
         }},
        {"JobDesConfig.txt",
         [] {
             return make<CResJobDes>([](const CResJobDes& t, int k) {
                 return shown<JobDes_Info>(t.getJobDesInfo(k), [](const JobDes_Info& j) {
                     return Fields()
                         .num("jobId", j.jobId)
                         .text("job", j.job)
                         .num("mainAttr", j.mainAttr)
                         .text("describe", j.describe)
                         .num("strenght", j.strenght)
                         .num("dexerity", j.dexerity)
                         .num("constitution", j.constitution)
                         .num("endurance", j.endurance)
                         .take();
                 });
             });
         }},
        {"SecondaryJobConfig.txt",
         [] {
             return make<CResSecJob>([](const CResSecJob& t, int k) {
                 return shown<SEC_JOB>(t.getSecJobInfo(k), [](const SEC_JOB& j) {
                     return Fields()
                         .num("id", j.id)
                         .num("stage", j.stage)
                         .num("preJobid", j.preJobid)
                         .num("maxpoint", j.maxpoint)
                         .take();
                 });
             });
         }},
        {"SkillViewConfig.txt",
         [] {
             return make<CResSkill>(
                 [](const CResSkill& t, int k) {
                     return shown<Skill_Info>(t.getSkillInfo(k), [](const Skill_Info& s) {
                         return Fields()
                             .num("baseId", s.baseId)
                             .num("order", s.order)
                             .num("job", s.job)
                             .num("condition", s.condition)
                             .text("name", s.name)
                             .num("type", s.type)
                             .text("picture", s.picture)
                             .text("detailed", s.detailed)
                             .take();
                     });
                 },
                 [](const CResSkill& t) { return static_cast<int>(t.getSkillMapList().size()); });
         }},
        {"PetConfig.txt",
         [] {
             return make<CResPet>(
                 [](const CResPet& t, int k) {
                     return shown<Pet_Info>(t.getPetInfo(k), [](const Pet_Info& p) {
                         return Fields()
                             .num("id", p.id)
                             .num("level", p.level)
                             .num("race", p.race)
                             .num("property", p.property)
                             .text("name", p.name)
                             .text("picture", p.picture)
                             .num("skillID", p.skillID)
                             .take();
                     });
                 },
                 [](const CResPet& t) { return t.getPetmapSize(); });
         }},
        {"PlayerUpLevelConfig.txt",
         [] {
             return make<CResPlayerUpLevel>(
                 [](const CResPlayerUpLevel& t, int k) {
                     // Each level key maps to a single exp number, printed alone as exp=...; the
                     // count is getMaxLevel() - 1, so a maximum level of 61 reports 60.
                     auto it = t.getLevelExpMap().find(k);
                     return it == t.getLevelExpMap().end() ? Lines() : Fields().num("exp", it->second).take();
                 },
                 [](const CResPlayerUpLevel& t) { return t.getMaxLevel() - 1; });
         }},
        {"VipConfig.txt",
         [] {
             return make<CResVIP>([](const CResVIP& t, int k) { return shown<VIPINFOR>(t.getVipInfor(k), vipLines); },
                                  [](const CResVIP& t) { return t.getVipLevelCount(); });
         }},
        {"PayProductConfig.txt",
         [] {
             return make<CResProduct>(
                 [](const CResProduct& t, int k) {
                     // ProductLines is the renderer defined outside the unnamed namespace at the
                     // end of this file.
                     return shown<PRODUCTINFOR>(t.getInfoFromProductId(k), ProductLines);
                 },
                 [](const CResProduct& t) { return t.getProductCount(); });
         }},
        {"BuyCostConfig.txt",
         [] {
             return make<CResBuyCost>([](const CResBuyCost& t, int k) {
                 return shown<BUYCOSTINFOR>(t.getBuyCostInfor(k), [](const BUYCOSTINFOR& c) {
                     return Fields()
                         .num("id", c.id)
                         .num("buyCouponCost", c.buyCouponCost)
                         .num("fastBattlecost", c.fastBattlecost)
                         .num("buyBossCost", c.buyBossCost)
                         .take();
                 });
             });
         }},
        {"ActivityRewardsConfig.txt",
         [] {
             return make<CResActivity>([](const CResActivity& t, int k) {
                 // k selects a group of activity rewards: getActivityCount gives its size and each
                 // index is rendered under a [i] header through groupLines. The index lambda holds
                 // t by reference, which stays valid because groupLines calls it only before
                 // returning.
                 return groupLines<ACTIVITY_INFOR>(
                     t.getActivityCount(k), [&t, k](int i) { return t.getActivityInforByIndex(k, i); }, activityLines);
             });
         }},
        {"SevenSignConfig.txt",
         [] {
             return make<CResSignContinously>(
                 [](const CResSignContinously& t, int k) {
                     // A null vector means no entry for the key and gives an empty list; a present
                     // but empty vector still gives the line rewardInfo=.
                     const std::vector<REWARD_INFOR>* rewards = t.getRewardInfor(k);
                     return rewards == nullptr ? Lines() : Fields().triples("rewardInfo", *rewards).take();
                 },
                 [](const CResSignContinously& t) { return t.getSignCount(); });
         }},
        {"FestivalInfoConfig.txt",
         [] {
             return make<CResFesticalInfoConfig>([](const CResFesticalInfoConfig& t, int k) {
                 return shown<FESTIVALINFO>(t.getFestivalInforById(k), [](const FESTIVALINFO& f) {
                     // isPay prints as true or false through flag rather than as a number.
                     return Fields()
                         .num("id", f.id)
                         .text("name", f.name)
                         .flag("isPay", f.isPay)
                         .text("startTime", f.startTime)
                         .text("endTime", f.endTime)
                         .text("buffPicture", f.buffPicture)
                         .text("picture", f.picture)
                         .pairs("rewardInfo", f.rewardInfo)
                         .take();
                 });
             });
         }},
        {"FestivalRewardConfig.txt",
         [] {
             return make<CResFestivalRewardConfig>([](const CResFestivalRewardConfig& t, int k) {
                 // Same grouped form as the activity table: the count for k bounds the indexes
                 // passed to getFestivalInforByIndex.
                 return groupLines<FESTIVALREWARD>(
                     t.getFestivalRewardByIdCount(k), [&t, k](int i) { return t.getFestivalInforByIndex(k, i); },
                     festivalRewardLines);
             });
         }},
        {"TurnTableConfig.txt",
         [] {
             return make<CResTurnTable>([](const CResTurnTable& t, int k) {
                 return shown<TURNTABLE_INFOR>(t.getTurntable(k), [](const TURNTABLE_INFOR& s) {
                     // rewardInfor holds one triple, so it goes through one rather than triples.
                     return Fields().num("id", s.id).text("reward", s.reward).one("rewardInfor", s.rewardInfor).take();
                 });
             });
         }},
        {"TurnTableRankRewardConfig.txt",
         [] {
             return make<CResTurnTableRank>([](const CResTurnTableRank& t, int k) {
                 return shown<TURNTABLE_RANKINFOR>(t.getTurntableRank(k), [](const TURNTABLE_RANKINFOR& b) {
                     return Fields()
                         .num("id", b.id)
                         .text("reward", b.reward)
                         .triples("rewardInfors", b.rewardInfors)
                         .take();
                 });
             });
         }},
        {"TaskConfig.txt",
         [] {
             return make<CResTask>([](const CResTask& t, int k) {
                 return shown<TASK_INFOR>(t.getTask(k), [](const TASK_INFOR& task) {
                     return Fields()
                         .num("id", task.id)
                         .num("type", task.type)
                         .num("limit", task.limit)
                         .triples("rewardInfo", task.rewardInfo)
                         .take();
                 });
             });
         }},
        {"CityConfig.txt",
         [] {
             return make<CResGuildWarCity>([](const CResGuildWarCity& t, int k) {
                 return shown<CITY_INFOR>(t.getCityInfor(k), [](const CITY_INFOR& c) {
                     return Fields()
                         .num("id", c.id)
                         .text("name", c.name)
                         .num("levelLimit", c.levelLimit)
                         .triples("rewardInfo", c.rewardInfo)
                         .take();
                 });
             });
         }},
        {"DictionaryConfig.txt",
         [] {
             // The dirty-word, random-name and error-code tables share textLines and differ only
             // in their key and text labels and in the counter they report.
             return make<CResDirtyWords>(
                 [](const CResDirtyWords& t, int k) { return textLines(t.getWordMap(), k, "id", "dictionary"); },
                 [](const CResDirtyWords& t) { return t.getWordsCount(); });
         }},
        {"RankNameConfig.txt",
         [] {
             return make<CResRandName>(
                 [](const CResRandName& t, int k) { return textLines(t.getNameMap(), k, "id", "days"); },
                 [](const CResRandName& t) { return t.getNameCount(); });
         }},
        {"ErrorCodeConfig.txt",
         [] {
             return make<CResErrorCodeConfig>(
                 [](const CResErrorCodeConfig& t, int k) {
                     return textLines(t.getTextMap(), k, "errorcode", "description");
                 },
                 [](const CResErrorCodeConfig& t) { return t.getCount(); });
         }},
    };
    return all;
}

// The guild table is keyed by a 64-bit id, so it has a class of its own here.
class AllianceRecords : public TableRecords {
public:
    bool initRes() override { return m_table.initRes(); }
    // The 64-bit key goes straight to the map lookup, so unlike TableOf there is no int range
    // check and no narrowing.
    Lines record(int64_t key) const override
    {
        auto it = m_table.getAllianceMap().find(key);
        if (it == m_table.getAllianceMap().end()) {
            return Lines();
        }
        return Fields()
            .num("id", it->second.id)
            .num("signSivler", it->second.signSivler)
            .num("signConversion", it->second.signConversion)
            .take();
    }
    // The count is the map size cast to int.
    int count() const override { return static_cast<int>(m_table.getAllianceMap().size()); }

private:
    CResAlliance m_table;
};

// Kept out of entries(), so MakeTableRecords checks it on its own and TableRecordFiles appends it
// separately.
const char kAllianceFile[] = "AllianceConfig.txt";

} // namespace

// The guild file is checked first, then the entries in order, and the first name match wins; an
// unknown name gives nullptr. The returned probe is new and its table is not initialised until the
// caller calls initRes.
std::unique_ptr<TableRecords> MakeTableRecords(const std::string& file)
{
    if (file == kAllianceFile) {
        return std::make_unique<AllianceRecords>();
    }
    for (const Entry& entry : entries()) {
        if (file == entry.file) {
            return entry.maker();
        }
    }
    return nullptr;
}

const std::vector<std::string>& TableRecordFiles()
{
    // Built once from entries(), so the listed names match those MakeTableRecords accepts; the
    // guild file comes last.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const Entry& entry : entries()) {
            names.push_back(entry.file);
        }
        names.push_back(kAllianceFile);
        return names;
    }();
    return files;
}

// Renders a product record with the same Fields builder as the table probes; numeric fields print
// in decimal and name and iconid print as stored.
std::vector<std::string> ProductLines(const PRODUCTINFOR& product)
{
    return Fields()
        .num("id", product.id)
        .num("productId", product.productId)
        .num("payAmount", product.payAmount)
        .num("gold", product.gold)
        .text("name", product.name)
        .text("iconid", product.iconid)
        .take();
}

// Joins ids with single spaces, e.g. {3, 10, 7} gives "3 10 7"; an empty vector gives an empty
// string.
std::string JoinIds(const std::vector<int>& ids)
{
    std::string line;
    for (int id : ids) {
        line += (line.empty() ? "" : " ") + std::to_string(id);
    }
    return line;
}
