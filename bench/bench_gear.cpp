// The equipment pages' shared parts on the packaged tree and the sample tables.
//   ItemViewFull: the icon cell built by page id (121) and filled as the equipment row fills
//     it: icon, orange frame, artifact and suit glows, name, level and four sockets (a closed
//     one, an empty one, two gems), µs per cell. Target: under 0.5 ms.
//   DetailSheet: the sheet of an orange suit artifact with four gems: its markup written and laid
//     out in a scroll view with the gem icon row, µs. Target: under 4 ms.
//   EquipmentPageOpen: what the bottom banner's equipment tap does with ten worn pieces: the page
//     built by page id (8) into the scene and its first whole frame drawn, ms. Target: under
//     50 ms. `layout_ms` and `layout_share`: the layout read (the factory's build) alone.
//   DetailPopupOpen: the detail popup (122) opened on that artifact, pushed and drawn once, ms.
//     Target: under 50 ms; the same layout counters.
#include "support/LaunchedClient.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CItemView.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Equip.pb.h"

#include "CCBFactory.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace {

// An orange suit artifact of the sample tables (42) at star 3, with four gems and five
// attributes.
EquipInfo artifact()
{
    EquipInfo piece;
    piece.set_equipid(1);
    piece.set_baseid(42);
    piece.set_strength(7);
    piece.set_starlevel(3);
    piece.set_starexp(0);
    piece.set_godlyattrid(3);
    piece.set_status(0);
    piece.set_score(1234);
    piece.set_petid(0);
    const int gems[] = {5001, 5002, 5003, 5004};
    for (int i = 0; i < 4; ++i) {
        GemInfo* socket = piece.add_geminfos();
        socket->set_pos(i + 1);
        socket->set_gemitemid(gems[i]);
    }
    const int attrs[][3] = {{1, 107, 90}, {2, 1, 5}, {2, 2, 6}, {2, 3, 7}, {2, 4, 8}};
    for (const auto& a : attrs) {
        EquipAttr* attr = piece.add_attrinfos();
        attr->set_attrgrade(a[0]);
        attr->mutable_attrdata()->set_attrid(a[1]);
        attr->mutable_attrdata()->set_attrvalue(a[2]);
    }
    return piece;
}

bool ready(benchmark::State& state)
{
    if (benchclient::launchedApplication(GAME_CLIENT_PATH) == nullptr) {
        state.SkipWithError("no headless GL");
        return false;
    }
    benchclient::clearScene();
    CResourceControl::getInstance()->loadResource();
    return true;
}

void ItemViewFull(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    EquipInfo piece = artifact();
    piece.mutable_geminfos(0)->set_gemitemid(-1);
    piece.mutable_geminfos(1)->set_gemitemid(0);
    const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(piece.baseid());
    if (row == nullptr) {
        state.SkipWithError("no equipment row 42");
        return;
    }
    for (auto _ : state) {
        auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (cell == nullptr) {
            state.SkipWithError("no item cell");
            break;
        }
        cell->setFrame(row->icon.c_str());
        cell->setBorder(row->quality);
        cell->setGodlyAction();
        cell->setSuitAction(row->isSuit);
        cell->setName(FormatString("Lv.%d", row->level).c_str());
        cell->setStrengthLevel(piece.strength());
        cell->setGemStone(piece.geminfos());
        benchmark::DoNotOptimize(cell);
        state.PauseTiming();
        // As a list drops a cell: out of the scene with its glows' timelines.
        CScenseManager::getInstance()->getScene()->addChild(cell);
        cell->removeFromParentAndCleanup(true);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
}

void DetailSheet(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    const EquipInfo piece = artifact();
    std::map<int, EquipInfo> none;
    const long long me = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    engine::extension::CCScrollView* view = engine::extension::CCScrollView::create(engine::CCSize(300, 400));
    view->retain();
    for (auto _ : state) {
        const std::string markup = equipmentSheetHtml(piece, me, none);
        equipmentSheetView(view, markup, piece, 400.0f);
        state.PauseTiming();
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
    view->release();
}

using BenchClock = std::chrono::steady_clock;

double millisSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The timed part of one opening: the factory's build (the layout read) and then what follows
// until the first frame is drawn, each accumulated.
struct OpeningTimes {
    double layout = 0;
    double total = 0;
    int64_t count = 0;

    void report(benchmark::State& state) const
    {
        if (count == 0 || total <= 0) {
            return;
        }
        state.counters["layout_ms"] = layout / static_cast<double>(count);
        state.counters["layout_share"] = layout / total;
    }
};

// Ten pieces worn by the hero, one per part: the suit of the sample tables (11 to 20), each with
// two gems and a main attribute.
void wearTenPieces()
{
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    for (int part = 1; part <= 10; ++part) {
        EquipInfo* piece = pieces.Add();
        *piece = artifact();
        piece->set_equipid(100 + part);
        piece->set_baseid(10 + part);
        piece->set_godlyattrid(0);
        piece->set_status(1);
        piece->mutable_geminfos()->DeleteSubrange(2, 2);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(pieces);
}

void EquipmentPageOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    wearTenPieces();
    engine::CCNode* scene = CScenseManager::getInstance()->getScene();
    OpeningTimes times;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        engine::CCNode* page = CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_PAGE);
        times.layout += millisSince(start);
        if (page == nullptr) {
            state.SkipWithError("no equipment page");
            break;
        }
        scene->addChild(page);
        engine::CCDirector::sharedDirector()->mainLoop();
        times.total += millisSince(start);
        ++times.count;
        state.PauseTiming();
        page->removeFromParentAndCleanup(true);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
    times.report(state);
}

void DetailPopupOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    *pieces.Add() = artifact();
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(pieces);
    const EquipInfo* piece = CDataCenter::getInstance()->getEquipDataCenter()->getByID(1);
    OpeningTimes times;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        engine::CCNode* popup = CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP,
                                                                      const_cast<EquipInfo*>(piece), nullptr);
        times.layout += millisSince(start);
        if (popup == nullptr) {
            state.SkipWithError("no detail popup");
            break;
        }
        CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        engine::CCDirector::sharedDirector()->mainLoop();
        times.total += millisSince(start);
        ++times.count;
        state.PauseTiming();
        popup->removeFromParentAndCleanup(true);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
    times.report(state);
}

} // namespace

BENCHMARK(ItemViewFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(EquipmentPageOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(DetailPopupOpen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
