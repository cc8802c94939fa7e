// Parse and serialise costs of the protocol messages. Budgets: a 10004 push of five battle
// records (plus three copies of each, as the stores keep them) within 3 ms; a 500-piece
// equipment list within 5 ms.
#include "BenchBattle.h"
#include "Battle.pb.h"
#include "Equip.pb.h"
#include "pb/ProtocolSchemas.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

std::string battlePushBody()
{
    OPBattleInfoSync push;
    for (int i = 0; i < 5; i++)
        *push.add_battleinfo() = makeBattle(i);
    return push.SerializeAsString();
}

std::string equipmentListBody()
{
    OPEquipInfoRet reply;
    OPEquipInfoSync* list = reply.mutable_opequipinfosync();
    list->set_version(1);
    for (int i = 0; i < 500; i++) {
        EquipInfo* piece = list->add_equipinfos();
        piece->set_equipid((int64_t{1} << 33) + i);
        piece->set_baseid(10000 + i % 300);
        piece->set_strength(i % 18);
        piece->set_starlevel(i % 5);
        piece->set_starexp(i * 3);
        piece->set_godlyattrid(i % 4 ? 0 : 114);
        for (int s = 0; s < 4; s++) {
            GemInfo* gem = piece->add_geminfos();
            gem->set_pos(s + 1);
            gem->set_gemitemid(s == 3 ? -1 : 500001 + s);
        }
        for (int a = 0; a < 8; a++) {
            EquipAttr* line = piece->add_attrinfos();
            line->set_attrgrade(a < 2 ? 1 : 2);
            line->mutable_attrdata()->set_attrid(101 + a);
            line->mutable_attrdata()->set_attrvalue(100 * a + i);
        }
        piece->set_status(i % 3);
        piece->set_score(1000 + i);
        piece->set_petid(i % 3 == 2 ? 5 : 0);
    }
    return reply.SerializeAsString();
}

void BM_ParseBattlePushWithCopies(benchmark::State& state)
{
    const std::string body = battlePushBody();
    for (auto _ : state) {
        OPBattleInfoSync push;
        push.ParseFromString(body);
        // The battle store, the replay controller and the replay popup each keep a copy.
        std::vector<BattleInfo> copies;
        copies.reserve(static_cast<size_t>(push.battleinfo_size()) * 3);
        for (const BattleInfo& record : push.battleinfo())
            for (int c = 0; c < 3; c++)
                copies.push_back(record);
        benchmark::DoNotOptimize(copies.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseBattlePushWithCopies)->Unit(benchmark::kMillisecond);

void BM_ParseEquipmentList(benchmark::State& state)
{
    const std::string body = equipmentListBody();
    for (auto _ : state) {
        OPEquipInfoRet reply;
        benchmark::DoNotOptimize(reply.ParseFromString(body));
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseEquipmentList)->Unit(benchmark::kMillisecond);

// The small requests of the golden vectors fixture, built from their text form.
std::vector<std::unique_ptr<google::protobuf::Message>> fixtureRequests()
{
    protocolSchemaFiles();
    std::vector<std::unique_ptr<google::protobuf::Message>> out;
    std::ifstream in(std::string(PROTOCOL_FIXTURE_DIR) + "/golden_vectors.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream cells(line);
        std::string type, text;
        std::getline(cells, type, '\t');
        std::getline(cells, text, '\t');
        const google::protobuf::Descriptor* d =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
        if (!d)
            continue;
        std::unique_ptr<google::protobuf::Message> m(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        google::protobuf::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        if (parser.ParseFromString(text, m.get()))
            out.push_back(std::move(m));
    }
    return out;
}

void BM_SerialiseSmallRequests(benchmark::State& state)
{
    const auto requests = fixtureRequests();
    std::string out;
    for (auto _ : state) {
        for (const auto& request : requests) {
            request->SerializePartialToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(BM_SerialiseSmallRequests);

// A 64 KiB body behind a 12-byte header, serialised into one buffer and parsed back.
void BM_FrameAndParse64KiB(benchmark::State& state)
{
    OPBattleInfoSync push;
    while (push.ByteSizeLong() < 64 * 1024)
        *push.add_battleinfo() = makeBattle(push.battleinfo_size());
    for (auto _ : state) {
        std::string frame(12, '\0');
        push.AppendPartialToString(&frame);
        OPBattleInfoSync parsed;
        benchmark::DoNotOptimize(parsed.ParseFromArray(frame.data() + 12, static_cast<int>(frame.size() - 12)));
    }
    state.counters["body_bytes"] = static_cast<double>(push.ByteSizeLong());
}
BENCHMARK(BM_FrameAndParse64KiB);

} // namespace

BENCHMARK_MAIN();
