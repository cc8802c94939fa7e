// Costs of the data model on the main thread. Budgets: notify of one number to 17 observers
// within 1 us (the busiest number has seventeen observer classes); pushBattleInfo of a
// 10-fighter, 100-action record within 100 us including the trim, so that a five-record
// battle push stays well inside 1 ms from body to queue. Equipment: addByID into a 300-piece
// store (one full rebuild) within 500 us, copyFrom of 500 pieces within 2 ms; props:
// changeCountById of 100 entries over 300 props within 500 us. loadServers of a 500-row
// server list is measured, with no budget. Badges: the login scan of 200 bag pieces within
// 100 ms the first time and 20 ms again on the working disk (tmpfs and one lookup with its
// own open and close printed beside); getSuitList over 8,000 equipment rows within 2 ms;
// the suit section of a ten-piece suit in microseconds. Pushes, through the push handler from
// the body: a five-record battle push into the queue within 1 ms; an award of 20 pieces and 20
// props into stores of 300 each, with the badge centre listening and "user.db" on tmpfs,
// within 5 ms; one badge push in microseconds.
#include "BattleData.h"
#include "BenchBattle.h"
#include "BubbleCenter.h"
#include "CommonNetworkCenter.h"
#include "DataCenter.h"
#include "EquipAttrView.h"
#include "EquipListUtil.h"
#include "GenConfigTables.h"
#include "platform/CCFileUtils.h"
#include "Common/NotificaitonCenter.h"
#include "EquipData.h"
#include "PlayerData.h"
#include "PropsData.h"
#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ParserResFile.h"
#include "StoreTables.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include "CommonProto.pb.h"
#include "Const.pb.h"
#include "Reward.pb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void perItem(benchmark::State& state, const char* name, int64_t itemsPerIteration)
{
    state.counters[name] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class Counting : public CNotificationDelegate {
public:
    void notifyEvent(NOTIFY_TYPE, void* data) override
    {
        ++calls;
        benchmark::DoNotOptimize(data);
    }
    long calls = 0;
};

// Sends one nested event of another number from its handler.
class Forwarding : public CNotificationDelegate {
public:
    explicit Forwarding(CNotificationCenter* bus) : m_bus(bus) {}
    void notifyEvent(NOTIFY_TYPE, void*) override { m_bus->notify(NOTIFY_BEST_EQUIP_BUBBLE, nullptr); }

private:
    CNotificationCenter* m_bus;
};

// Registers and unregisters other observers from its handler, as pages do when they open
// and close in reaction to an event.
class Churning : public CNotificationDelegate {
public:
    Churning(CNotificationCenter* bus, std::vector<Counting>* others) : m_bus(bus), m_others(others) {}
    void notifyEvent(NOTIFY_TYPE, void*) override
    {
        for (Counting& other : *m_others) {
            m_bus->registerNotification(NOTIFY_ENTER_GAME, &other);
            m_bus->unregisterNotification(NOTIFY_ENTER_GAME, &other);
        }
    }

private:
    CNotificationCenter* m_bus;
    std::vector<Counting>* m_others;
};

void BM_Notify17Observers(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> observers(17);
    for (Counting& o : observers) {
        bus.registerNotification(NOTIFY_ENTER_GAME, &o);
    }
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_GAME, nullptr);
    }
    perItem(state, "per_event", 1);
}
BENCHMARK(BM_Notify17Observers);

void BM_Notify17ObserversOneNested(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> observers(16);
    Forwarding forwarding(&bus);
    Counting nested;
    bus.registerNotification(NOTIFY_ENTER_GAME, &forwarding);
    for (Counting& o : observers) {
        bus.registerNotification(NOTIFY_ENTER_GAME, &o);
    }
    bus.registerNotification(NOTIFY_BEST_EQUIP_BUBBLE, &nested);
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_GAME, nullptr);
    }
    perItem(state, "per_event", 1);
}
BENCHMARK(BM_Notify17ObserversOneNested);

void BM_RegisterUnregisterInDispatch(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> others(static_cast<size_t>(state.range(0)));
    Churning churning(&bus, &others);
    bus.registerNotification(NOTIFY_ENTER_FOREGROUND, &churning);
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    }
    perItem(state, "per_pair", state.range(0));
}
BENCHMARK(BM_RegisterUnregisterInDispatch)->Arg(1)->Arg(17);

void BM_PushBattleInfo(benchmark::State& state)
{
    const BattleInfo record = makeBattle(1);
    BattleData store;
    for (auto _ : state) {
        // The copy stands for the parse that produced the record; the push moves it in.
        store.pushBattleInfo(BattleInfo(record));
    }
    perItem(state, "per_push", 1);
}
BENCHMARK(BM_PushBattleInfo);

void BM_PushBattleInfoMovedIn(benchmark::State& state)
{
    const BattleInfo record = makeBattle(1);
    BattleData store;
    for (auto _ : state) {
        state.PauseTiming();
        BattleInfo copy(record);
        state.ResumeTiming();
        store.pushBattleInfo(std::move(copy));
    }
    perItem(state, "per_push", 1);
}
BENCHMARK(BM_PushBattleInfoMovedIn);

void BM_ChangeAttr42(benchmark::State& state)
{
    // The 42 ids of the attribute enumeration.
    std::vector<int> ids = {1, 2, 3, 4};
    for (int id = 101; id <= 127; ++id) {
        if (id != 116 && id != 122) {
            ids.push_back(id);
        }
    }
    for (int id = 201; id <= 208; ++id) {
        ids.push_back(id);
    }
    for (int id = 301; id <= 305; ++id) {
        ids.push_back(id);
    }
    AttrInfo info;
    int value = 0;
    for (int id : ids) {
        Attr* a = info.add_attribute();
        a->set_attrid(id);
        a->set_attrvalue(++value * 10);
    }
    CPlayerData player;
    Counting observer;
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ATTR_CHANGED, &observer);
    for (auto _ : state) {
        player.changeAttr(info);
    }
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ATTR_CHANGED, &observer);
    state.counters["attributes"] = static_cast<double>(info.attribute_size());
    perItem(state, "per_call", 1);
}
BENCHMARK(BM_ChangeAttr42);

// A temporary resource and writable root for this process, removed at exit.
const std::filesystem::path& benchRoot()
{
    static const std::filesystem::path root = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("bench_datamodel_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "configuration");
        std::filesystem::create_directories(folder / "writable" / "Common");
        engine::CCFileUtilsLinux::setResourceRoot(folder.string() + "/");
        engine::CCFileUtilsLinux::setWritableFolder((folder / "writable").string() + "/");
        ApplyStartupSearchPaths();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("bench_datamodel_" + std::to_string(::getpid())), ignored);
        });
        return folder;
    }();
    return root;
}

// Equipment rows of every quality, half of them suit pieces; items of every type with gems
// of four colours and five levels: written as table files, loaded once through the rule
// tables and bound for the stores.
void installBenchTables()
{
    static const bool installed = [] {
        const std::filesystem::path folder = benchRoot() / "configuration";
        std::string equipment = "id\tname\tpart\tlevel\tquality\tisSuit\tsuitSameName\n";
        for (int id = 1; id <= 100; ++id) {
            equipment += FormatString("%d\t装备%d\t%d\t%d\t%d\t%d\t%d\n", id, id, 1 + id % 10, id, 1 + id % 5,
                                      id % 2 == 0 ? id % 7 : 0, id % 10);
        }
        std::string items = "id\tname\ttype\tchildType\n";
        std::string gems = "id\tlevel\tproperty\tvalue\n";
        for (int id = 1; id <= 130; ++id) {
            const int type = id % 13;
            items += FormatString("%d\t道具%d\t%d\t%d\n", id, id, type, type == 2 ? 1 + id % 4 : 0);
            if (type == 2) {
                gems += FormatString("%d\t%d\t101\t%d\n", id, 1 + id % 5, id);
            }
        }
        std::ofstream(folder / "EquipConfig.txt", std::ios::binary) << equipment;
        std::ofstream(folder / "ItemConfig.txt", std::ios::binary) << items;
        std::ofstream(folder / "GemstoneConfig.txt", std::ios::binary) << gems;
        static CResEquipment equipmentTable;
        static CResItem itemTable;
        static CResGemstone gemTable;
        const bool loaded = equipmentTable.initRes() && itemTable.initRes() && gemTable.initRes();
        setStoreTables({&equipmentTable, &itemTable, &gemTable});
        return loaded;
    }();
    if (!installed) {
        std::fprintf(stderr, "bench_datamodel: the rule tables did not load\n");
        std::abort();
    }
}

EquipInfo benchPiece(int64_t id)
{
    EquipInfo info;
    info.set_equipid(id);
    info.set_baseid(1 + static_cast<int>(id % 100));
    info.set_strength(3);
    info.set_starlevel(1);
    info.set_starexp(0);
    info.set_godlyattrid(id % 3 == 0 ? 5 : 0);
    info.set_status(id % 20 == 0 ? 1 : 0);
    info.set_score(static_cast<int>(id * 7919 % 1000));
    info.set_petid(0);
    for (int pos = 1; pos <= 4; ++pos) {
        GemInfo* gem = info.add_geminfos();
        gem->set_pos(pos);
        gem->set_gemitemid(-1);
    }
    for (int line = 0; line < 8; ++line) {
        EquipAttr* attr = info.add_attrinfos();
        attr->set_attrgrade(1 + line % 3);
        attr->mutable_attrdata()->set_attrid(101 + line);
        attr->mutable_attrdata()->set_attrvalue(line * 10);
    }
    return info;
}

google::protobuf::RepeatedPtrField<EquipInfo> benchPieces(int count)
{
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    for (int64_t id = 1; id <= count; ++id) {
        *pieces.Add() = benchPiece(id);
    }
    return pieces;
}

// An id already owned: the record stays and every call does the one full rebuild and event.
void BM_EquipAddByIdInto300(benchmark::State& state)
{
    installBenchTables();
    EquipData store;
    store.copyFrom(benchPieces(300));
    const EquipInfo piece = benchPiece(150);
    for (auto _ : state) {
        store.addByID(150, piece);
    }
    benchmark::DoNotOptimize(store.bag_size());
}
BENCHMARK(BM_EquipAddByIdInto300)->Unit(benchmark::kMicrosecond);

void BM_EquipCopyFrom500(benchmark::State& state)
{
    installBenchTables();
    EquipData store;
    const auto pieces = benchPieces(500);
    for (auto _ : state) {
        store.copyFrom(pieces);
    }
    benchmark::DoNotOptimize(store.bag_size());
}
BENCHMARK(BM_EquipCopyFrom500)->Unit(benchmark::kMicrosecond);

void BM_PropsChangeCount100Of300(benchmark::State& state)
{
    installBenchTables();
    PropsData store;
    google::protobuf::RepeatedPtrField<PropsInfo> props;
    for (int64_t id = 1; id <= 300; ++id) {
        PropsInfo* info = props.Add();
        info->set_id(id);
        info->set_propsid(1 + static_cast<int>(id % 130));
        info->set_count(5);
        info->set_level(0);
        info->set_status(0);
    }
    store.copyFrom(props);
    std::map<int64_t, TOOLREWARD_CONSUME> changes;
    for (int64_t id = 3; id <= 300; id += 3) {
        changes[id] = {1 + static_cast<int32_t>(id % 130), 1, 0};
    }
    bool add = true;
    for (auto _ : state) {
        // Alternating keeps every count at 5 or 6, so nothing is erased.
        store.changeCountById(changes, add);
        add = !add;
    }
    benchmark::DoNotOptimize(store.bag_size());
}
BENCHMARK(BM_PropsChangeCount100Of300)->Unit(benchmark::kMicrosecond);

void BM_LoadServers500(benchmark::State& state)
{
    {
        std::ofstream file(benchRoot() / "writable" / "Common" / "serverConfig.txt", std::ios::binary);
        file << "id\tname\tip\tport\tstatus\n";
        for (int id = 1; id <= 500; ++id) {
            file << id << "\t服务器" << id << "\t10.0." << id / 250 << "." << id % 250 << "\t" << 9000 + id << "\t"
                 << id % 4 << "\n";
        }
    }
    CGameRuntimeInfor* runtime = CGameRuntimeInfor::getInstance();
    for (auto _ : state) {
        if (!runtime->loadServers()) {
            state.SkipWithError("server list not read");
            break;
        }
    }
}
BENCHMARK(BM_LoadServers500)->Unit(benchmark::kMillisecond);

// Loads tables from another resource folder into the given loader's tables, then goes back to
// the bench root, so each benchmark can read its own "EquipConfig.txt".
template <typename Load>
bool loadFrom(const std::filesystem::path& folder, Load load)
{
    engine::CCFileUtilsLinux::setResourceRoot(folder.string() + "/");
    ApplyStartupSearchPaths();
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    const bool loaded = load();
    engine::CCFileUtilsLinux::setResourceRoot(benchRoot().string() + "/");
    ApplyStartupSearchPaths();
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return loaded;
}

// The writable folder of the seen-key file: 0 the working disk (the bench root), 1 tmpfs.
std::string seenKeyFolder(int64_t where)
{
    if (where == 0) {
        return (benchRoot() / "writable").string() + "/";
    }
    const std::filesystem::path shm = "/dev/shm/bench_datamodel_" + std::to_string(::getpid());
    std::filesystem::create_directories(shm);
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all("/dev/shm/bench_datamodel_" + std::to_string(::getpid()), ignored);
        });
        return true;
    }();
    benchmark::DoNotOptimize(cleanup);
    return shm.string() + "/";
}

const char* seenKeyFolderName(int64_t where)
{
    return where == 0 ? "disk" : "tmpfs";
}

// The login scan: event 10 listing 200 bag pieces of 200 base items, as the bottom banner
// sends it at game entry, with the badge centre listening. Budgets on the working disk:
// 100 ms for the first scan (200 new keys), 20 ms again (all seen).
void loginScan(benchmark::State& state, bool firstTime)
{
    installBenchTables();
    engine::CCFileUtilsLinux::setWritableFolder(seenKeyFolder(state.range(0)));
    std::filesystem::remove(seenKeyFolder(state.range(0)) + "user.db");
    CGameRuntimeInfor::getInstance()->setServerId(3);
    CGameRuntimeInfor::getInstance()->setAccountId("qx_1024");

    google::protobuf::RepeatedPtrField<EquipInfo> bag;
    EQUIP_CHANGED scan{true, {}};
    for (int64_t id = 1; id <= 200; ++id) {
        EquipInfo piece = benchPiece(id);
        piece.set_baseid(static_cast<int>(id));
        piece.set_status(0);
        *bag.Add() = piece;
        scan.ids.push_back(id);
    }
    EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();
    store->copyFrom(bag);
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    badges->startListener();
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    if (!firstTime) {
        bus->notify(NOTIFY_EQUIP_CHANGED, &scan);
    }
    for (auto _ : state) {
        if (firstTime) {
            state.PauseTiming();
            badges->deleteDBEquip();
            state.ResumeTiming();
        }
        bus->notify(NOTIFY_EQUIP_CHANGED, &scan);
    }
    benchmark::DoNotOptimize(badges->isHasLeadBestEquip());
    state.SetLabel(seenKeyFolderName(state.range(0)));

    CBubbleCenter::purgeSharedBubbleCenter();
    CDataCenter::getInstance()->clear();
    engine::CCFileUtilsLinux::setWritableFolder((benchRoot() / "writable").string() + "/");
}

void BM_BadgeLoginScanFirst(benchmark::State& state)
{
    loginScan(state, true);
}
BENCHMARK(BM_BadgeLoginScanFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BadgeLoginScanAgain(benchmark::State& state)
{
    loginScan(state, false);
}
BENCHMARK(BM_BadgeLoginScanAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An equipment-added event once 2,000 pieces of 2,000 base items have been seen (the seen
// table holds their 2,000 keys): the event names one piece, or all 2,000 again; tmpfs.
// Budget: under 1 ms for the one-piece event.
void BM_BadgeEquipAddedWith2000Seen(benchmark::State& state)
{
    installBenchTables();
    engine::CCFileUtilsLinux::setWritableFolder(seenKeyFolder(1));
    std::filesystem::remove(seenKeyFolder(1) + "user.db");
    CGameRuntimeInfor::getInstance()->setServerId(3);
    CGameRuntimeInfor::getInstance()->setAccountId("qx_1024");

    google::protobuf::RepeatedPtrField<EquipInfo> bag;
    EQUIP_CHANGED all{true, {}};
    for (int64_t id = 1; id <= 2000; ++id) {
        EquipInfo piece = benchPiece(id);
        piece.set_baseid(static_cast<int>(id));
        piece.set_status(0);
        *bag.Add() = piece;
        all.ids.push_back(id);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(bag);
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    badges->startListener();
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    bus->notify(NOTIFY_EQUIP_CHANGED, &all);
    EQUIP_CHANGED one{true, {1000}};
    EQUIP_CHANGED* event = state.range(0) == 1 ? &one : &all;
    for (auto _ : state) {
        bus->notify(NOTIFY_EQUIP_CHANGED, event);
    }
    benchmark::DoNotOptimize(badges->isHasLeadBestEquip());
    state.SetLabel(state.range(0) == 1 ? "one piece" : "2000 pieces");

    CBubbleCenter::purgeSharedBubbleCenter();
    CDataCenter::getInstance()->clear();
    engine::CCFileUtilsLinux::setWritableFolder((benchRoot() / "writable").string() + "/");
}
BENCHMARK(BM_BadgeEquipAddedWith2000Seen)->Arg(1)->Arg(2000)->Unit(benchmark::kMicrosecond);

// For comparison: one seen-key lookup with its own open and close of the file.
void BM_BadgeSeenKeyLookupOwnOpen(benchmark::State& state)
{
    engine::CCFileUtilsLinux::setWritableFolder(seenKeyFolder(state.range(0)));
    std::filesystem::remove(seenKeyFolder(state.range(0)) + "user.db");
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    badges->insertDBEquip("3_qx_1024_20105");
    for (auto _ : state) {
        benchmark::DoNotOptimize(badges->isDBExistEquip("3_qx_1024_20105"));
    }
    state.SetLabel(seenKeyFolderName(state.range(0)));
    CBubbleCenter::purgeSharedBubbleCenter();
    engine::CCFileUtilsLinux::setWritableFolder((benchRoot() / "writable").string() + "/");
}
BENCHMARK(BM_BadgeSeenKeyLookupOwnOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// getSuitList over the 8,000-row equipment table of the generated set: budget 2 ms.
void BM_SuitListOfGeneratedTable(benchmark::State& state)
{
    installBenchTables();
    static CResEquipment generated;
    static const bool loaded = [] {
        const std::filesystem::path folder = benchRoot() / "generated";
        const auto files = GenerateConfigTables(DefaultManifestPath(), 1, 1);
        auto equipment = files.find("EquipConfig.txt");
        if (equipment == files.end()) {
            return false;
        }
        std::filesystem::create_directories(folder / "configuration");
        std::ofstream(folder / "configuration" / "EquipConfig.txt", std::ios::binary) << equipment->second;
        return loadFrom(folder, [] { return generated.initRes(); });
    }();
    if (!loaded) {
        state.SkipWithError("generated equipment table not loaded");
        return;
    }
    const StoreTableSet before = getStoreTables();
    setStoreTables({&generated, before.items, before.gems, before.suits});
    size_t pieces = 0;
    for (auto _ : state) {
        EquipListUtil util;
        pieces = util.getSuitList(50).size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["rows"] = static_cast<double>(generated.getEquipMentMap().size());
    state.counters["pieces"] = static_cast<double>(pieces);
    setStoreTables(before);
}
BENCHMARK(BM_SuitListOfGeneratedTable)->Unit(benchmark::kMicrosecond);

// The suit section of a worn piece of a ten-piece suit, four pieces worn: five bonus blocks.
void BM_SuitAttrViewTenPieces(benchmark::State& state)
{
    installBenchTables();
    static CResEquipment suitEquipment;
    static CResSuitAttr suits;
    static const bool loaded = [] {
        const std::filesystem::path folder = benchRoot() / "suit";
        std::filesystem::create_directories(folder / "configuration");
        std::string equipment = "id\tname\tpart\tlevel\tquality\tisSuit\tsuitSameName\n";
        for (int part = 1; part <= 10; ++part) {
            equipment += FormatString("%d\t龙鳞部件%d\t%d\t60\t5\t7\t%d\n", 7100 + part, part, part, part);
        }
        std::ofstream(folder / "configuration" / "EquipConfig.txt", std::ios::binary) << equipment;
        std::ofstream(folder / "configuration" / "SuitAttrConfig.txt", std::ios::binary)
            << "id\tequipmentName\tsuitId\tsuitEffectId\tequipmentEffect2\tequipmentEffect4\tequipmentEffect6\t"
               "equipmentEffect8\tequipmentEffect10\n"
               "7\t龙鳞套装\t7\teffect_7\t108_350\t125_350|113_335\t108_1000|101_50\t125_1500\t113_100|108_2000\n";
        return loadFrom(folder, [] { return suitEquipment.initRes() && suits.initRes(); });
    }();
    if (!loaded) {
        state.SkipWithError("suit tables not loaded");
        return;
    }
    const StoreTableSet before = getStoreTables();
    setStoreTables({&suitEquipment, before.items, before.gems, &suits});
    google::protobuf::RepeatedPtrField<EquipInfo> worn;
    for (int part = 1; part <= 4; ++part) {
        EquipInfo piece = benchPiece(part);
        piece.set_baseid(7100 + part);
        piece.set_status(1);
        *worn.Add() = piece;
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(worn);
    EquipAttrView view;
    size_t length = 0;
    for (auto _ : state) {
        std::string html;
        view.suitAttrView(7101, 1, html, false);
        length = html.size();
        benchmark::DoNotOptimize(html);
    }
    state.counters["bytes"] = static_cast<double>(length);
    CDataCenter::getInstance()->clear();
    setStoreTables(before);
}
BENCHMARK(BM_SuitAttrViewTenPieces)->Unit(benchmark::kMicrosecond);

// Pushes, from the body as the network centre hands it over.

void BM_PushBattleSync5(benchmark::State& state)
{
    OPBattleInfoSync sync;
    for (int i = 0; i < 5; ++i) {
        *sync.add_battleinfo() = makeBattle(i);
    }
    const std::string body = sync.SerializeAsString();
    CCommonNetworkCenter handler;
    for (auto _ : state) {
        handler.doWithNetworkData(10004, body);
    }
    benchmark::DoNotOptimize(CDataCenter::getInstance()->getBattleDataCenter()->battleInfoSize());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    CDataCenter::getInstance()->getBattleDataCenter()->clearBattleInfo();
}
BENCHMARK(BM_PushBattleSync5)->Unit(benchmark::kMicrosecond);

// 20 new pieces of 20 base items never seen, so every key is looked up and stored, and 20
// props of which half are held and a quarter are gems.
void BM_PushAward20And20Into300(benchmark::State& state)
{
    installBenchTables();
    engine::CCFileUtilsLinux::setWritableFolder(seenKeyFolder(1));
    std::filesystem::remove(seenKeyFolder(1) + "user.db");
    CGameRuntimeInfor::getInstance()->setServerId(3);
    CGameRuntimeInfor::getInstance()->setAccountId("qx_1024");

    const google::protobuf::RepeatedPtrField<EquipInfo> pieces = benchPieces(300);
    google::protobuf::RepeatedPtrField<PropsInfo> props;
    for (int64_t id = 1; id <= 300; ++id) {
        PropsInfo* info = props.Add();
        info->set_id(id);
        info->set_propsid(1 + static_cast<int>(id % 130));
        info->set_count(5);
        info->set_level(0);
        info->set_status(0);
    }
    RewardInfo reward;
    for (int64_t n = 0; n < 20; ++n) {
        RewardItem* item = reward.add_showitems();
        EquipInfo piece = benchPiece(1000 + n);
        piece.set_status(0);
        item->set_id(1000 + n);
        item->set_baseid(piece.baseid());
        item->set_itemtype(EQUIP);
        item->set_itemcount(1);
        *item->mutable_equipinfo() = piece;
    }
    for (int64_t n = 0; n < 20; ++n) {
        RewardItem* item = reward.add_showitems();
        item->set_id(n % 2 == 0 ? 1 + n : 2000 + n);
        item->set_baseid(n % 4 == 0 ? 2 + static_cast<int>(n) * 13 : 1 + static_cast<int>(n));
        item->set_itemtype(TOOL);
        item->set_itemcount(3);
    }
    const std::string body = reward.SerializeAsString();

    CDataCenter* data = CDataCenter::getInstance();
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    badges->startListener();
    CCommonNetworkCenter handler;
    for (auto _ : state) {
        state.PauseTiming();
        data->getEquipDataCenter()->copyFrom(pieces);
        data->getPropsDataCenter()->copyFrom(props);
        badges->deleteDBEquip();
        state.ResumeTiming();
        handler.doWithNetworkData(10006, body);
    }
    benchmark::DoNotOptimize(badges->isHasLeadBestEquip());

    CBubbleCenter::purgeSharedBubbleCenter();
    data->clear();
    engine::CCFileUtilsLinux::setWritableFolder((benchRoot() / "writable").string() + "/");
}
BENCHMARK(BM_PushAward20And20Into300)->Unit(benchmark::kMillisecond);

// One badge push: 2 a plain flag with the handler's own event, 1001 an activity badge whose
// setter publishes, 3 the fight-power test.
void BM_PushBadge(benchmark::State& state)
{
    SyncRedSignInfo sign;
    sign.set_type(static_cast<int>(state.range(0)));
    const std::string body = sign.SerializeAsString();
    CDataCenter::getInstance()->getPlayerDataCenter()->setFight(2000);
    CCommonNetworkCenter handler;
    Counting pages;
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ACTIVITY_BUBBLE, &pages);
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_MAIL_BUBBLE, &pages);
    for (auto _ : state) {
        handler.doWithNetworkData(10011, body);
    }
    benchmark::DoNotOptimize(pages.calls);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ACTIVITY_BUBBLE, &pages);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_MAIL_BUBBLE, &pages);
    CBubbleCenter::purgeSharedBubbleCenter();
    CDataCenter::getInstance()->clear();
}
BENCHMARK(BM_PushBadge)->Arg(2)->Arg(1001)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
