/*
 * Builds the shared fixture for push tests. SetUp writes and loads an error-code table, wires the
 * handler to the network centre, push host and resource registry, and logs each notification type
 * from 0 to NOTIFY_REFINE_GUIDE_1011. It then resets global runtime state and the data model and
 * connects. Every push goes through flush, which follows the frame with an empty sentinel frame
 * and pumps until that sentinel has been received. PayloadObserver keeps the payloads of two
 * notification types, and modelSnapshot renders the model as text for comparison.
 */
#include "PushFixture.h"

#include "BubbleCenter.h"
#include "Common/GameRuntimeInfor.h"
#include "platform/CCFileUtils.h"

#include "Pet.pb.h"

#include <sstream>

namespace pushtest {

namespace {

// Codes with a text; the tests also send codes without one.
const char* const kErrorTable = "errorcode\tdescription\n"
                                "1\t参数错误\n"
                                "7\t金币不足\n";

} // namespace

// Registration lasts for the observer's lifetime; the destructor unregisters the same two types so
// the centre keeps no pointer to a destroyed observer.
PayloadObserver::PayloadObserver()
{
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_PET_ATTR_CHANGED, this);
}

PayloadObserver::~PayloadObserver()
{
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_PET_ATTR_CHANGED, this);
}

// Marquee payloads are copied as strings and pet attributes as protobuf debug text; a null payload
// is recorded as "<null>" so it still shows up in order.
void PayloadObserver::notifyEvent(NOTIFY_TYPE type, void* data)
{
    if (type == NOTIFY_FULL_SERVICE_ANNOUCEMENT) {
        marqueeBodies.push_back(data ? *static_cast<const std::string*>(data) : std::string("<null>"));
    } else if (type == NOTIFY_PET_ATTR_CHANGED) {
        petAttributes.push_back(data ? static_cast<const pushPetAttribute*>(data)->ShortDebugString()
                                     : std::string("<null>"));
    }
}

void PushTest::SetUp()
{
    CentreTest::SetUp();
    tables.roots().write("configuration/ErrorCodeConfig.txt", kErrorTable);
    // Cached file entries are purged first so loadResource reads the table just written, which has
    // two code rows after its header line, hence the count of 2.
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    registry.loadResource();
    ASSERT_EQ(registry.getResErrorCode()->getCount(), 2);

    handler.setNetworkCenter(&centre);
    handler.setHost(&pushHost);
    handler.setResourceControl(&registry);

    observer = std::make_unique<testsupport::RecordingObserver>("bus", log);
    // The loop runs through NOTIFY_REFINE_GUIDE_1011 inclusive, so the log covers every type in
    // that range.
    for (int n = 0; n <= NOTIFY_REFINE_GUIDE_1011; ++n) {
        observer->listen(static_cast<NOTIFY_TYPE>(n));
    }
    // Sentinel frames go to their own delegate, and its received list is what flush counts.
    centre.registerDataDelegate(kSentinelId, &sentinel);
    // The badge centre starts fresh, its "user.db" in this test's writable folder.
    CBubbleCenter::purgeSharedBubbleCenter();
    CGameRuntimeInfor::getInstance()->setServerId(kServerId);
    CGameRuntimeInfor::getInstance()->setAccountId(kAccountId);
    // The model is reset and the common commands attached before connecting, so the connection
    // starts against a cleared model.
    resetModel();
    handler.attachCommonCommands();
    connectAndWait();
}

void PushTest::TearDown()
{
    // Commands are detached before the base teardown, and the global ids are reset afterwards so
    // the next test starts with server id 0 and an empty account.
    handler.detachCommonCommands();
    CentreTest::TearDown();
    observer.reset();
    CBubbleCenter::purgeSharedBubbleCenter();
    resetModel();
    CGameRuntimeInfor::getInstance()->setServerId(0);
    CGameRuntimeInfor::getInstance()->setAccountId("");
}

void PushTest::resetModel()
{
    data->clear();
    // Clearing keeps the job and attribute maps; an empty record empties them.
    data->getPlayerDataCenter()->copyFrom(PlayerInfo());
    // Role level and surplus points live in the job point data, not the player record, so they are
    // zeroed separately.
    data->getJobPointData()->setRoleLv(0, true);
    data->getJobPointData()->setSurPoint(0);
    CGameRuntimeInfor::getInstance()->enterGame(false);
    log->clear();
    pushHost.clear();
    pushHost.buildPages = true;
    payloads.marqueeBodies.clear();
    payloads.petAttributes.clear();
}

void PushTest::flush()
{
    // sentinelsSent counts across the whole test, so the third flush waits until 3 sentinels have
    // been received; reaching the count means the frame pushed just before has passed through the
    // connection.
    ++sentinelsSent;
    server.pushBody(kSentinelId, std::string());
    const size_t wanted = static_cast<size_t>(sentinelsSent);
    ASSERT_TRUE(pump([&] { return sentinel.received.size() >= wanted; })) << "sentinel " << wanted << " never came";
}

void PushTest::push(int commandId, const google::protobuf::MessageLite& message)
{
    server.push(commandId, message);
    flush();
}

void PushTest::pushBody(int commandId, const std::string& body)
{
    server.pushBody(commandId, body);
    flush();
}

void PushTest::joinGuild(int contribution)
{
    // Every value is fixed except the contribution, which modelSnapshot prints as the guild
    // figure.
    AllianceInfo guild;
    guild.set_allianceid(77);
    guild.set_level(1);
    guild.set_name("公会");
    guild.set_peoplecount(1);
    guild.set_maxcount(30);
    guild.set_contribute(contribution);
    data->getGuildData()->setOwnAllianceInfor(guild);
}

std::string PushTest::events() const
{
    std::string text;
    for (int type : log->types()) {
        // Types are joined with commas in recorded order, so entries 3 and 7 give "3,7"; an empty
        // log gives an empty string.
        text += (text.empty() ? "" : ",") + std::to_string(type);
    }
    return text;
}

std::string modelSnapshot()
{
    CDataCenter* data = CDataCenter::getInstance();
    CPlayerData* player = data->getPlayerDataCenter();
    std::ostringstream out;
    out << "golden " << player->getGolden() << " silver " << player->getSilver() << " level " << player->getLevel()
        << " vip " << player->getVipLevel() << " exp " << player->getExperience() << "/" << player->getUpExperience()
        << " boss " << player->getBossCountForFight() << " honor " << player->getHonorValue() << " map "
        << player->getMapId() << "/" << player->getLastMapId() << " fight " << player->getFight() << "\njobs";
    for (const auto& job : *player->getJob()) {
        out << " " << job.first << ":" << job.second;
    }
    out << "\nattrs";
    for (const auto& attr : *player->getAttr()) {
        out << " " << attr.first << ":" << attr.second;
    }
    CGuildData* guild = data->getGuildData();
    // -1 marks the absence of an own alliance, keeping it apart from a real contribution of 0.
    out << "\nguild " << (guild->hasOwnAllianceInfor() ? guild->getOwnAllianceInfor()->contribute() : -1)
        << " surplus points " << data->getJobPointData()->getSurPoint() << "\nequip";
    // Every id the tests use lies below kProbedIds, 0 included.
    EquipData* equip = data->getEquipDataCenter();
    // Ids without an entry are skipped, so pieces are printed in ascending id order.
    for (int64_t id = 0; id < kProbedIds; ++id) {
        if (const EquipInfo* piece = equip->getByID(id)) {
            out << " " << piece->equipid() << ":" << piece->baseid();
        }
    }
    out << "\nprops";
    PropsData* props = data->getPropsDataCenter();
    for (int64_t id = 0; id < kProbedIds; ++id) {
        if (const PropsInfo* stack = props->getByID(id)) {
            out << " " << stack->id() << ":" << stack->propsid() << "x" << stack->count() << "L" << stack->level();
        }
    }
    BattleData* battles = data->getBattleDataCenter();
    out << "\nbattles";
    // Battles appear in the order getAllBattleInfo returns them, identified only by their battle
    // time.
    for (const BattleInfo& battle : battles->getAllBattleInfo()) {
        out << " " << battle.battletime();
    }
    out << "\noffline " << battles->getBattleOfflineData()->ShortDebugString();
    return out.str();
}

} // namespace pushtest
