// The equipment pages' shared parts on the packaged tree and the sample tables.
//   ItemViewFull: the icon cell built by page id (121) and filled as the equipment row fills
//     it: icon, orange frame, artifact and suit glows, name, level and four sockets (a closed
//     one, an empty one, two gems), µs per cell. Target: under 0.5 ms.
//   DetailSheet: the sheet of an orange suit artifact with four gems: its markup written and laid
//     out in a scroll view with the gem icon row, µs. Target: under 4 ms.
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

} // namespace

BENCHMARK(ItemViewFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailSheet)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
