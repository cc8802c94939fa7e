/*
 * Holds the signed-in player's fields. copyFrom fills them from the login snapshot, and per-field
 * setters change them afterwards. Most setters store the value first and then publish a
 * notification through send, so an observer that reads the store back sees the new value. Golden,
 * silver, smelt value and honor change through clampedAdd and clampedSub, which stop at the field
 * type's limits instead of wrapping. setPayInfo and changeJob both allow their argument to be the
 * store's own member.
 */
#include "PlayerData.h"

#include "Common/NotificaitonCenter.h"
#include "Const.pb.h"

#include <algorithm>
#include <limits>

namespace {

// Each payload passed here points at a local of the calling method, so it is valid only during the
// notify call.
void send(NOTIFY_TYPE type, void* data = nullptr)
{
    CNotificationCenter::getInstance()->notify(type, data);
}

// Amounts come from server pushes: a hostile or broken one must not overflow the field, so
// the result stops at the field's range instead.
template <typename T>
T clampedAdd(T value, T amount)
{
    T sum;
    // For int32, 2147483640 + 100 overflows, and because the amount is positive the result is
    // 2147483647.
    if (!__builtin_add_overflow(value, amount, &sum)) {
        return sum;
    }
    // Overflow can only come from an amount of the same sign as the limit it crosses, so the sign
    // of amount picks the limit.
    return amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
T clampedSub(T value, T amount)
{
    T difference;
    // For int32, -2147483640 - 100 overflows downward and gives the minimum. Subtracting a
    // negative amount that overflows gives the maximum.
    if (!__builtin_sub_overflow(value, amount, &difference)) {
        return difference;
    }
    return amount > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

int32_t low32(int64_t value)
{
    // Going through the unsigned types keeps only the low 32 bits: 4294967303 (2^32 + 7) becomes
    // 7.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

CPlayerData::CPlayerData()
{
    // Uses the same zeroing as log-off, on top of the in-class initialisers.
    clear();
}

void CPlayerData::clear()
{
    m_playerId = 0;
    m_golden = 0;
    m_silver = 0;
    m_vipLevel = 0;
    m_smeltValue = 0;
    m_race = 0;
    m_sex = 0;
    m_level = 0;
    m_experience = 0;
    m_fight = 0;
    m_pocketSize = 0;
    m_upExperience = 0;
    m_mapId = 0;
    m_lastMapId = 0;
    m_bossCountForFight = 0;
    m_bossCountForBuy = 0;
    m_strengthItemCount = 0;
    m_onlineStep = 0;
    m_fastFightTimes = 0;
    m_honor = 0;
    m_signContinouslyEnd = false;
}

// Numbers, the job map, the attribute map and the festival list are overwritten or rebuilt from
// the snapshot. Signature, name and pay information change only when the snapshot carries them, so
// otherwise the previous values stay.
void CPlayerData::copyFrom(const PlayerInfo& info)
{
    m_playerId = info.playerid();
    m_golden = info.golden();
    m_silver = info.silver();
    m_vipLevel = info.viplevel();
    m_smeltValue = info.smeltvalue();
    if (info.has_signature()) {
        m_signature = info.signature();
    }
    m_race = info.race();
    m_jobs.clear();
    // A job type that appears twice keeps the job of its last entry.
    for (const JobType& job : info.jobtype()) {
        m_jobs[job.type()] = job.job();
    }
    m_sex = info.sex();
    if (info.has_name()) {
        m_name = info.name();
    }
    m_level = info.level();
    m_experience = info.exp();
    m_upExperience = info.upexp();
    m_fight = info.fight();
    m_pocketSize = info.pocketsize();
    m_attrs.clear();
    // Same rule as the jobs: an attribute id that appears twice keeps the value of its last entry.
    for (const Attr& attr : info.baseatrr()) {
        m_attrs[attr.attrid()] = attr.attrvalue();
    }
    m_mapId = info.mapid();
    m_lastMapId = info.maxmapid();
    // maxmapid feeds m_lastMapId.
    m_bossCountForFight = info.fightbosscount();
    m_bossCountForBuy = info.bossbuycount();
    m_strengthItemCount = info.strengthitemcount();
    m_onlineStep = info.onlinestep();
    // The only path in copyFrom that sends notifications.
    if (info.has_payinfo()) {
        setPayInfo(info.payinfo());
    }
    m_fastFightTimes = info.fastfighttimes();
    m_planGrow = info.isplangrow();
    m_signContinouslyEnd = info.sevensignisend() != 0;
    m_festivalIds.assign(info.festivalids().begin(), info.festivalids().end());
    m_honor = info.currenthonor();
}

void CPlayerData::setPayInfo(const PayInfo& info)
{
    // Clearing first would wipe an argument that is the stored message itself.
    if (&info != &m_payInfo) {
        m_payInfo.Clear();
        m_payInfo.CopyFrom(info);
    }
    const bool monthCard = m_payInfo.has_remainmonthcardtime();
    const bool superCard = m_payInfo.has_remainsupertime();
    // The two sends are made every time. With a month card and no super card, the order is
    // NOTIFY_MONTH_CARD, then NOTIFY_PAY_INFO_CHANGED. With neither card, NOTIFY_PAY_INFO_CHANGED
    // is sent twice.
    send(monthCard ? NOTIFY_MONTH_CARD : NOTIFY_PAY_INFO_CHANGED);
    send(superCard ? NOTIFY_SUPER_CARD : NOTIFY_PAY_INFO_CHANGED);
}

void CPlayerData::changeAttr(const AttrInfo& info)
{
    ATTR_CHANGED changed;
    changed.attrs.reserve(static_cast<size_t>(info.attribute_size()));
    for (const Attr& attr : info.attribute()) {
        m_attrs[attr.attrid()] = attr.attrvalue();
        // A changed total fight value also goes through setFight, so NOTIFY_FIGHT_CHANGED arrives
        // before the batched NOTIFY_ATTR_CHANGED.
        if (attr.attrid() == TOTAL_FIGHT_VALUE && attr.attrvalue() != m_fight) {
            setFight(attr.attrvalue());
        }
        changed.attrs.push_back(attr);
    }
    // An empty push sends nothing. A repeated attribute id appears twice in the payload, and the
    // map keeps the last value.
    if (!changed.attrs.empty()) {
        send(NOTIFY_ATTR_CHANGED, &changed);
    }
}

void CPlayerData::changeJob(const std::map<int, int>& jobs)
{
    // The argument may be this store's own map.
    const std::map<int, int> copy = jobs;
    // Clearing here would empty the loop's source if the argument were m_jobs, which is why the
    // loop reads the copy.
    m_jobs.clear();
    JOBTYPE_CHANGED changed;
    changed.jobs.reserve(copy.size());
    for (const auto& entry : copy) {
        m_jobs[entry.first] = entry.second;
        JobType job;
        job.set_type(entry.first);
        job.set_job(entry.second);
        changed.jobs.push_back(std::move(job));
    }
    // An empty map still clears the stored jobs, but no event is sent.
    if (!changed.jobs.empty()) {
        send(NOTIFY_JOB_CHANGED, &changed);
    }
}

void CPlayerData::_sendGoldenChanged(int oldAmount)
{
    AMOUNT_CHANGED record{oldAmount, m_golden};
    send(NOTIFY_GOLDEN_CHANGED, &record);
}

void CPlayerData::_sendSilverChanged(int64_t oldAmount)
{
    // Silver is 64-bit, so the payload carries only the truncated low words (see low32).
    AMOUNT_CHANGED record{low32(oldAmount), low32(m_silver)};
    send(NOTIFY_SILVER_CHANGED, &record);
}

void CPlayerData::setGolden(int golden)
{
    const int old = m_golden;
    // Sends the event even when the value is unchanged.
    m_golden = golden;
    _sendGoldenChanged(old);
}

void CPlayerData::increaseGolden(int amount)
{
    // Zero and negative amounts are ignored without an event, so the sign cannot reverse the
    // direction.
    if (amount < 1) {
        return;
    }
    const int old = m_golden;
    m_golden = clampedAdd(m_golden, amount);
    _sendGoldenChanged(old);
}

void CPlayerData::decreaseGolden(int amount)
{
    if (amount < 1) {
        return;
    }
    const int old = m_golden;
    // There is no floor at zero: 5 - 10 stores -5. Only the int minimum stops the result.
    m_golden = clampedSub(m_golden, amount);
    _sendGoldenChanged(old);
}

void CPlayerData::increaseSilver(int64_t amount)
{
    if (amount < 1) {
        return;
    }
    const int64_t old = m_silver;
    m_silver = clampedAdd(m_silver, amount);
    _sendSilverChanged(old);
}

void CPlayerData::decreaseSilver(int64_t amount)
{
    if (amount < 1) {
        return;
    }
    const int64_t old = m_silver;
    m_silver = clampedSub(m_silver, amount);
    _sendSilverChanged(old);
}

void CPlayerData::setVipLevel(int level)
{
    // Unlike setExperience or setName, an unchanged level sends nothing.
    if (level == m_vipLevel) {
        return;
    }
    m_vipLevel = level;
    send(NOTIFY_VIP_LEVEL_CHANGED);
}

void CPlayerData::increaseSmeltValue(int amount)
{
    if (amount < 1) {
        return;
    }
    m_smeltValue = clampedAdd(m_smeltValue, amount);
    // The event carries no payload, unlike golden and silver.
    send(NOTIFY_SMELT_VALUE_CHANGED);
}

void CPlayerData::decreaseSmeltValue(int amount)
{
    if (amount < 1) {
        return;
    }
    m_smeltValue = clampedSub(m_smeltValue, amount);
    send(NOTIFY_SMELT_VALUE_CHANGED);
}

void CPlayerData::setName(const std::string& name)
{
    m_name = name;
    send(NOTIFY_NAME_CHANGED);
}

void CPlayerData::setLevel(int level)
{
    if (level == m_level) {
        return;
    }
    m_level = level;
    send(NOTIFY_LEVEL_CHANGED);
}

void CPlayerData::setExperience(int experience)
{
    // setExperience and setUpExperience share one event, which is sent even when the value is
    // unchanged.
    m_experience = experience;
    send(NOTIFY_EXPERIENCE_CHANGED);
}

void CPlayerData::setUpExperience(int experience)
{
    m_upExperience = experience;
    send(NOTIFY_EXPERIENCE_CHANGED);
}

void CPlayerData::setFight(int fight)
{
    m_fight = fight;
    send(NOTIFY_FIGHT_CHANGED);
}

void CPlayerData::setBossCountForFight(int count)
{
    m_bossCountForFight = count;
    send(NOTIFY_BOSS_COUNT_CHANGED);
}

bool CPlayerData::getPayFirstPayFromProductID(int productId) const
{
    const auto& ids = m_payInfo.firstproductids();
    // A linear scan of the repeated field.
    return std::find(ids.begin(), ids.end(), productId) != ids.end();
}

void CPlayerData::setFestivalList(int festivalId)
{
    // Appends an id only once, so the list holds no duplicates through this path.
    if (std::find(m_festivalIds.begin(), m_festivalIds.end(), festivalId) != m_festivalIds.end()) {
        return;
    }
    m_festivalIds.push_back(festivalId);
}

void CPlayerData::removeFestivalId(int festivalId)
{
    // Removes every copy of the id. An absent id leaves the list unchanged.
    m_festivalIds.erase(std::remove(m_festivalIds.begin(), m_festivalIds.end(), festivalId), m_festivalIds.end());
}

void CPlayerData::setHonorValue(int amount, bool add)
{
    // The sign of amount is not checked here. With honor 100 and amount 30, add false gives 70,
    // and add true with -30 also gives 70. The event is sent every time.
    m_honor = add ? clampedAdd(m_honor, amount) : clampedSub(m_honor, amount);
    send(NOTIFY_HONOR_CHANGED);
}
