#include "BubbleCenter.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/Storage/SQLiteManager.h"
#include "DataCenter.h"
#include "StoreTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

CBubbleCenter* CBubbleCenter::s_pBubbleCenter = nullptr;

namespace {

const char* const kDatabase = "user.db";
const char* const kTable = "equip_bubble";
const int kFirstPart = 1;
const int kLastPart = 10;

// The seen key of a base item for this account on this server.
std::string seenKey(int serverId, const std::string& accountId, int baseId)
{
    return FormatString("%d_%s_%lld", serverId, accountId.c_str(), static_cast<long long>(baseId));
}

// The key comes from the channel sign-in through the account id: it is bound, never pasted.
bool isKeyStored(SQLiteManager* db, const std::string& key)
{
    const SQLiteRows found = db->query("SELECT 1 FROM equip_bubble WHERE equip=? LIMIT 1", {key});
    return found.code == 0 && !found.rows.empty();
}

void storeKey(SQLiteManager* db, const std::string& key)
{
    db->exec("INSERT INTO equip_bubble (equip) VALUES (?)", {key});
}

// Keys per lookup statement, well under the library's bound on parameters.
const size_t kKeysPerQuery = 500;

// Which of `keys` are stored: one statement per kKeysPerQuery keys.
std::set<std::string> storedKeys(SQLiteManager* db, const std::vector<std::string>& keys)
{
    std::set<std::string> found;
    for (size_t first = 0; first < keys.size(); first += kKeysPerQuery) {
        const size_t count = std::min(kKeysPerQuery, keys.size() - first);
        std::string sql = "SELECT equip FROM equip_bubble WHERE equip IN (?";
        for (size_t i = 1; i < count; ++i) {
            sql += ",?";
        }
        sql += ")";
        const SQLiteParams params(keys.begin() + static_cast<std::ptrdiff_t>(first),
                                  keys.begin() + static_cast<std::ptrdiff_t>(first + count));
        const SQLiteRows rows = db->query(sql, params);
        for (const auto& row : rows.rows) {
            if (!row.empty() && row[0].has_value()) {
                found.insert(*row[0]);
            }
        }
    }
    return found;
}

// The id lists hold each id once.
template <typename Id>
void addOnce(std::vector<Id>& ids, Id id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

// True when the list is empty afterwards.
template <typename Id>
bool removeAndCheckEmpty(std::vector<Id>& ids, Id id)
{
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    return ids.empty();
}

} // namespace

CBubbleCenter* CBubbleCenter::getInstance()
{
    if (s_pBubbleCenter == nullptr) {
        s_pBubbleCenter = new CBubbleCenter();
    }
    return s_pBubbleCenter;
}

void CBubbleCenter::purgeSharedBubbleCenter()
{
    // The pointer is reset first, so nothing reached from the destructor finds the dying one.
    CBubbleCenter* dying = s_pBubbleCenter;
    s_pBubbleCenter = nullptr;
    delete dying;
}

CBubbleCenter::CBubbleCenter()
{
    checkIsExistTable();
}

CBubbleCenter::~CBubbleCenter()
{
    m_leadBest.clear();
    m_mercenaryBest.clear();
    m_mailIds.clear();
    // A purge inside a dispatch of these numbers is safe: the bus only flags the records
    // then, and never calls a flagged one.
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    bus->unregisterNotification(NOTIFY_EQUIP_CHANGED, this);
    bus->unregisterNotification(NOTIFY_LEVEL_CHANGED, this);
    bus->unregisterNotification(NOTIFY_SOCIATY_BUBBLE, this);
}

void CBubbleCenter::startListener()
{
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    bus->registerNotification(NOTIFY_EQUIP_CHANGED, this);
    bus->registerNotification(NOTIFY_LEVEL_CHANGED, this);
    bus->registerNotification(NOTIFY_SOCIATY_BUBBLE, this);
}

void CBubbleCenter::notifyEvent(NOTIFY_TYPE type, void* data)
{
    // Events 6 and 30 leave nothing here: mercenary candidates are not decided by the client.
    if (type != NOTIFY_EQUIP_CHANGED || data == nullptr) {
        return;
    }
    const EQUIP_CHANGED* changed = static_cast<const EQUIP_CHANGED*>(data);
    if (changed->added) {
        _addLeadBestEquip(_searchNewEquip(changed->ids));
    } else {
        _removeLeadBestEquip(changed->ids);
    }
    // Nothing of this object may be touched from here on: an observer of event 20 may have
    // purged it.
}

bool CBubbleCenter::isHasMercenaryBestEquip() const
{
    for (const auto& entry : m_mercenaryBest) {
        if (!entry.second.empty()) {
            return true;
        }
    }
    return false;
}

bool CBubbleCenter::isHasMercenaryBestEquip(int mercenary, int part) const
{
    auto it = m_mercenaryBest.find(static_cast<int64_t>(mercenary));
    return it != m_mercenaryBest.end() && it->second.count(part) != 0;
}

void CBubbleCenter::checkIsExistTable()
{
    SQLiteManager* db = SQLiteManager::getInstance();
    if (db->openDB(kDatabase)) {
        if (!db->isTableExist(kTable)) {
            db->exec("CREATE TABLE equip_bubble(id integer primary key autoincrement, equip varchar(128))");
        }
        // Every equipment event looks keys up, and the table only grows; files made before the
        // index get it here.
        db->exec("CREATE INDEX IF NOT EXISTS equip_bubble_equip ON equip_bubble(equip)");
    }
    db->closeDB();
}

bool CBubbleCenter::isDBExistEquip(std::string key)
{
    SQLiteManager* db = SQLiteManager::getInstance();
    const bool stored = db->openDB(kDatabase) && isKeyStored(db, key);
    db->closeDB();
    return stored;
}

void CBubbleCenter::insertDBEquip(std::string key)
{
    SQLiteManager* db = SQLiteManager::getInstance();
    if (db->openDB(kDatabase)) {
        storeKey(db, key);
    }
    db->closeDB();
}

void CBubbleCenter::deleteDBEquip()
{
    SQLiteManager* db = SQLiteManager::getInstance();
    if (db->openDB(kDatabase)) {
        db->exec("DELETE FROM equip_bubble");
    }
    db->closeDB();
}

std::list<int64_t> CBubbleCenter::_searchNewEquip(const std::list<int64_t>& ids)
{
    const CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    const int serverId = facts->getServerId();
    const std::string accountId = facts->getAccountId();
    const EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();

    // One open and one transaction for the whole batch: the login scan of a full bag would
    // otherwise pay an open and a journal sync per piece. The rows are the same as one
    // statement per open would leave.
    SQLiteManager* db = SQLiteManager::getInstance();
    const bool opened = db->openDB(kDatabase);
    const bool inTransaction = opened && db->exec("BEGIN") == 0;

    std::vector<std::pair<int64_t, std::string>> pieces;
    std::vector<std::string> keys;
    for (int64_t id : ids) {
        const EquipInfo* info = store->getByID(id);
        if (info == nullptr) {
            continue;
        }
        pieces.emplace_back(id, seenKey(serverId, accountId, info->baseid()));
        keys.push_back(pieces.back().second);
    }
    // The seen set read at once; keys stored as they are met, so that of several pieces of one
    // base item only the first is new.
    std::set<std::string> seen = opened ? storedKeys(db, keys) : std::set<std::string>();
    std::list<int64_t> fresh;
    for (const auto& piece : pieces) {
        if (seen.insert(piece.second).second) {
            if (opened) {
                storeKey(db, piece.second);
            }
            fresh.push_back(piece.first);
        }
    }

    if (inTransaction && db->exec("COMMIT") != 0) {
        db->exec("ROLLBACK");
    }
    db->closeDB();
    return fresh;
}

_bestEquipInfo CBubbleCenter::_getInfoForEquip(int64_t id) const
{
    const EquipInfo* info = CDataCenter::getInstance()->getEquipDataCenter()->getByID(id);
    // Only bag pieces can be better than what is worn.
    if (info == nullptr || info->status() != 0) {
        return {};
    }
    const EQUIPMENT* row = findEquipRow(info->baseid());
    return {id, info->score(), row == nullptr ? 0 : row->part};
}

void CBubbleCenter::_addLeadBestEquip(const std::list<int64_t>& ids)
{
    const EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();

    // What the hero wears, by part; status 2 pieces belong to mercenaries.
    std::map<int, _bestEquipInfo> worn;
    for (int i = 0; i < store->yeoman_size(); ++i) {
        const EquipInfo* info = store->getByID(store->getByIndex_yeoman(i));
        if (info == nullptr || info->status() != 1) {
            continue;
        }
        const EQUIPMENT* row = findEquipRow(info->baseid());
        if (row != nullptr) {
            worn[row->part] = {info->equipid(), info->score(), row->part};
        }
    }

    bool set = false;
    for (int64_t id : ids) {
        const _bestEquipInfo candidate = _getInfoForEquip(id);
        // A base item missing from the table gives part 0, which no slot shows and no
        // removal walks: its badge would stay on until log-off.
        if (candidate.id == 0 || candidate.part < kFirstPart || candidate.part > kLastPart) {
            continue;
        }
        auto wearing = worn.find(candidate.part);
        if (wearing != worn.end() && wearing->second.score >= candidate.score) {
            continue;
        }
        m_leadBest[candidate.part] = candidate;
        set = true;
    }
    if (set) {
        CNotificationCenter::getInstance()->notify(NOTIFY_BEST_EQUIP_BUBBLE, nullptr);
    }
}

void CBubbleCenter::_removeLeadBestEquip(const std::list<int64_t>& ids)
{
    bool erased = false;
    for (int64_t id : ids) {
        for (int part = kFirstPart; part <= kLastPart; ++part) {
            auto it = m_leadBest.find(part);
            if (it != m_leadBest.end() && it->second.id == id) {
                m_leadBest.erase(it);
                erased = true;
            }
        }
    }
    if (erased) {
        CNotificationCenter::getInstance()->notify(NOTIFY_BEST_EQUIP_BUBBLE, nullptr);
    }
}

void CBubbleCenter::addMailID(int64_t id)
{
    addOnce(m_mailIds, id);
}

void CBubbleCenter::removeMailID(int64_t id)
{
    if (!removeAndCheckEmpty(m_mailIds, id)) {
        return;
    }
    m_mail = false;
    CNotificationCenter::getInstance()->notify(NOTIFY_MAIL_BUBBLE, nullptr);
}

void CBubbleCenter::clearMailID()
{
    m_mailIds.clear();
    m_mail = false;
}

void CBubbleCenter::addGiftID(int id)
{
    addOnce(m_giftIds, id);
}

void CBubbleCenter::removeGiftID(int id)
{
    if (!removeAndCheckEmpty(m_giftIds, id)) {
        return;
    }
    m_gift = false;
    CNotificationCenter::getInstance()->notify(NOTIFY_GIFT_BUBBLE, nullptr);
}

void CBubbleCenter::clearGiftID()
{
    m_giftIds.clear();
    m_gift = false;
}

void CBubbleCenter::addFriendID(int64_t id)
{
    addOnce(m_friendIds, id);
}

void CBubbleCenter::clearFriendID()
{
    m_friendIds.clear();
    m_friend = false;
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_BUBBLE, nullptr);
}

void CBubbleCenter::setSociatyBubbleVisible(bool visible)
{
    m_sociaty = visible;
    CNotificationCenter::getInstance()->notify(NOTIFY_SOCIATY_BUBBLE, nullptr);
}

void CBubbleCenter::_setActivity(ACTIVITY_BUBBLE_TYPE index, bool visible)
{
    m_activity[index] = visible;
    CNotificationCenter::getInstance()->notify(NOTIFY_ACTIVITY_BUBBLE,
                                               reinterpret_cast<void*>(static_cast<intptr_t>(index)));
}
