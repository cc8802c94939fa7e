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
//   EnhancePopupOpen: the strengthening popup (125) opened on that artifact, pushed and drawn
//     once, ms. Target: under 8 ms.
//   WashReplyApplied: one wash reply (60014, four attributes) applied by the open washing popup
//     (126) and the frame drawn, ms. Target: under 8 ms.
//   BackpackOpen/N: the backpack (9) with N bag pieces and 200 props built into the scene and
//     its first whole frame drawn, ms. Target for 200 pieces: under 100 ms.
//   BackpackScroll: 300 frames of the equipment grid of 200 pieces scrolled down and back,
//     `mean_ms` and `p95_ms` per frame. Target: p95 under 16.7 ms.
//   BackpackRemoveTen: ten pieces leave the store with the backpack open (the event reloads the
//     grid) until the next frame is drawn, ms.
//   MercenaryPageOpen: the mercenary page (82) built into the scene, its first 50002 reply (three
//     mercenaries, the shown one wearing four pieces) applied and the frame drawn, ms. Target:
//     under 50 ms.
//   SkillListSwitch: the skill popup (87) with 60 learnt skills switched to a loaded set: the
//     lists rebuilt in ascending id, the table reloaded and the frame drawn, ms. Target: under
//     50 ms.
//   ForgingRedraw: one forge reply (60032) applied by the open forging popup (133) with four
//     offers: the piece stored, the selected suit design's icon, lines and markup with its suit
//     rows, the slots, and the frame drawn, ms. Target: under 8 ms.
//   SmeltReplyRefill: one smelt reply (60026) applied by the open smelting popup (119): six
//     pieces removed, six added, the lines floated and the six slots refilled, and the frame
//     drawn, ms. Target: under 8 ms.
//   ArtifactChooserScroll: the artifact chooser (132) opened on 200 candidate artifacts and its
//     list scrolled down and back over 300 frames, `mean_ms` and `p95_ms` per frame. Target: p95
//     under 16.7 ms.
//   DevourReplyApplied: one devour reply (60024) with six pieces eaten applied by the open devour
//     popup (130): the pieces removed, the slots emptied, the stars redrawn, the chips and essence
//     floated, and the next frame drawn, ms. Target: under 8 ms.
//   JobPageOpen: the job page (84) built into the scene over a 22-entry job-point map (the tree
//     lit, the skill strip built) and its first frame drawn, ms. Target: under 16 ms.
//   JobPointUp: one Up tap on the open job page (the tree lit again, the strip rebuilt) and the
//     frame drawn, ms. Target: under 4 ms.
#include "support/LaunchedClient.h"

#include "Backpack/CBackpackPage.h"
#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentAritfactPopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CItemView.h"
#include "Mercenary/CMercenaryPage.h"
#include "Mercenary/CSkillPopup.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "Forge/CEquipmentRefinementPopUp.h"
#include "Job/COccupationPage.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Props.pb.h"

#include "CCBFactory.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <map>
#include <vector>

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

// Each iteration builds the page by id into the scene and draws its first whole frame; the
// page leaves untimed.
void timePageOpenings(benchmark::State& state, CCB_ID id, const char* missing)
{
    engine::CCNode* scene = CScenseManager::getInstance()->getScene();
    OpeningTimes times;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        engine::CCNode* page = CCCBFactory::getInstance()->createCCB(id);
        times.layout += millisSince(start);
        if (page == nullptr) {
            state.SkipWithError(missing);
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

void EquipmentPageOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    wearTenPieces();
    timePageOpenings(state, CCB_ID_EQUIPMENT_PAGE, "no equipment page");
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

void storeArtifact()
{
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    *pieces.Add() = artifact();
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(pieces);
}

void EnhancePopupOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeArtifact();
    long long equipId = 1;
    for (auto _ : state) {
        engine::CCNode* popup =
            CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, &equipId, nullptr);
        if (popup == nullptr) {
            state.SkipWithError("no strengthening popup");
            break;
        }
        CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.PauseTiming();
        popup->removeFromParentAndCleanup(true);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
}

void WashReplyApplied(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeArtifact();
    long long equipId = 1;
    auto* popup = dynamic_cast<CEquipRefinePopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIP_REFINE_POP_UP, &equipId, nullptr));
    if (popup == nullptr) {
        state.SkipWithError("no washing popup");
        return;
    }
    CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    engine::CCDirector::sharedDirector()->mainLoop();
    WashEquipRet reply;
    for (int id = 1; id <= 4; ++id) {
        Attr* attr = reply.add_attrdata();
        attr->set_attrid(id);
        attr->set_attrvalue(10 * id);
    }
    const std::string body = reply.SerializeAsString();
    for (auto _ : state) {
        popup->doWithNetworkData(CEquipRefinePopUp::kWashReply, body);
        engine::CCDirector::sharedDirector()->mainLoop();
    }
    popup->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

SmeltEquipInfo design(int baseId)
{
    SmeltEquipInfo offer;
    offer.set_baseid(baseId);
    offer.set_strength(2);
    offer.set_starlevel(0);
    offer.set_starexp(0);
    offer.set_godlyattrid(0);
    offer.set_score(600);
    const int attrs[][3] = {{1, 101, 120}, {1, 102, 180}, {2, 1, 5}, {2, 2, 6}, {2, 3, 7}};
    for (const auto& a : attrs) {
        EquipAttr* attr = offer.add_attrinfos();
        attr->set_attrgrade(a[0]);
        attr->mutable_attrdata()->set_attrid(a[1]);
        attr->mutable_attrdata()->set_attrvalue(a[2]);
    }
    return offer;
}

void ForgingRedraw(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    auto* popup = dynamic_cast<CBuildingEquipPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_BUILDING_EQUIP_POP_UP, nullptr, nullptr));
    if (popup == nullptr) {
        state.SkipWithError("no forging popup");
        return;
    }
    CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    SmeltMakeEquipShowRet show;
    show.set_times(1);
    // The suit weapon (62) first: it stays selected.
    for (int id : {62, 60, 61, 63}) {
        *show.add_smeltequipinfo() = design(id);
    }
    popup->doWithNetworkData(CBuildingEquipPopUp::kShowReply, show.SerializeAsString());
    engine::CCDirector::sharedDirector()->mainLoop();
    SmeltMakeEquipRet forged;
    *forged.mutable_smeltequipinfo() = design(62);
    EquipInfo piece = artifact();
    piece.set_godlyattrid(0);
    piece.clear_geminfos();
    *forged.mutable_equipinfo() = piece;
    const std::string body = forged.SerializeAsString();
    for (auto _ : state) {
        popup->doWithNetworkData(CBuildingEquipPopUp::kForgeReply, body);
        engine::CCDirector::sharedDirector()->mainLoop();
    }
    popup->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

void SmeltReplyRefill(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    // Twelve plain pieces: six chosen, six left to refill the slots.
    google::protobuf::RepeatedPtrField<EquipInfo> bag;
    for (int i = 1; i <= 12; ++i) {
        EquipInfo piece = artifact();
        piece.set_equipid(i);
        piece.set_baseid(i % 2 == 0 ? 30 : 31);
        piece.set_godlyattrid(0);
        piece.clear_geminfos();
        piece.set_score(100 - i);
        *bag.Add() = piece;
    }
    SmeltEquipRet reply;
    const int chips[][2] = {{9001, 3}, {9002, 1}};
    for (const auto& c : chips) {
        EquipChipInfo* chip = reply.add_chipinfo();
        chip->set_type(c[0]);
        chip->set_count(c[1]);
    }
    reply.set_strengthitemcount(5);
    for (int i = 0; i < 6; ++i) {
        // Found pieces outscore the bag: the refill takes the six left of it.
        EquipInfo found = bag.Get(i);
        found.set_equipid(100 + i);
        found.set_score(1000 + i);
        *reply.add_equipinfos() = found;
    }
    const std::string body = reply.SerializeAsString();
    EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();
    store->copyFrom(bag);
    auto* popup = dynamic_cast<CEquipmentRefinementPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, nullptr, nullptr));
    if (popup == nullptr) {
        state.SkipWithError("no smelting popup");
        return;
    }
    CScenseManager::getInstance()->pushUI(popup, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    engine::CCDirector::sharedDirector()->mainLoop();
    for (auto _ : state) {
        // The bag back to twelve: the six chosen are stored again, the six found are gone.
        state.PauseTiming();
        store->copyFrom(bag);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
        popup->doWithNetworkData(CEquipmentRefinementPopUp::kSmeltReply, body);
        engine::CCDirector::sharedDirector()->mainLoop();
    }
    popup->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

// N bag pieces over the sample bases of every quality, some artifacts and some with gems, and
// 200 props over the item kinds.
void fillBag(int pieces)
{
    const int bases[] = {30, 31, 11, 12, 4, 41, 40, 1, 42, 7};
    google::protobuf::RepeatedPtrField<EquipInfo> bag;
    for (int i = 0; i < pieces; ++i) {
        EquipInfo* piece = bag.Add();
        *piece = artifact();
        piece->set_equipid(1000 + i);
        piece->set_baseid(bases[i % 10]);
        piece->set_godlyattrid(i % 7 == 0 ? 3 : 0);
        piece->set_score(i * 13 % 997);
        piece->mutable_geminfos()->DeleteSubrange(0, i % 3 == 0 ? 2 : 4);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(bag);
    const int items[] = {5001, 5002, 9001, 7001, 8001, 6006, 6008, 6012, 200111, 200121};
    google::protobuf::RepeatedPtrField<PropsInfo> props;
    for (int i = 0; i < 200; ++i) {
        PropsInfo* prop = props.Add();
        prop->set_id(5000 + i);
        prop->set_propsid(items[i % 10]);
        prop->set_count(1 + i % 9);
        prop->set_level(0);
        prop->set_status(0);
    }
    CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(props);
}

void BackpackOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    fillBag(static_cast<int>(state.range(0)));
    timePageOpenings(state, CCB_ID_BACK_PACK_PAGE, "no backpack");
}

// The backpack with 200 pieces in the scene, or null.
CBackpackPage* openBackpack(benchmark::State& state)
{
    fillBag(200);
    auto* page = dynamic_cast<CBackpackPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_BACK_PACK_PAGE));
    if (page == nullptr) {
        state.SkipWithError("no backpack");
        return nullptr;
    }
    CScenseManager::getInstance()->getScene()->addChild(page);
    engine::CCDirector::sharedDirector()->mainLoop();
    if (page->getEquipGrid() == nullptr) {
        state.SkipWithError("no equipment grid");
        return nullptr;
    }
    return page;
}

// 300 frames of `view` scrolled from its top to its end over 150 frames and back, each timed;
// `mean_ms` and `p95_ms` per frame.
void timeScrollFrames(benchmark::State& state, engine::extension::CCScrollView* view)
{
    const engine::CCPoint top = view->getContentOffset();
    const float travel = view->getContainer()->getContentSize().height - view->getViewSize().height;
    std::vector<double> frames;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            const float phase = static_cast<float>(i < 150 ? i : 300 - i) / 150.0f;
            const BenchClock::time_point start = BenchClock::now();
            view->setContentOffset(engine::CCPoint(top.x, top.y + travel * phase), false);
            engine::CCDirector::sharedDirector()->mainLoop();
            frames.push_back(millisSince(start));
        }
    }
    if (!frames.empty()) {
        double sum = 0;
        for (double f : frames) {
            sum += f;
        }
        std::sort(frames.begin(), frames.end());
        state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
        state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
    }
}

void BackpackScroll(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    CBackpackPage* page = openBackpack(state);
    if (page == nullptr) {
        return;
    }
    timeScrollFrames(state, page->getEquipGrid());
    page->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

void BackpackRemoveTen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    CBackpackPage* page = openBackpack(state);
    if (page == nullptr) {
        return;
    }
    EquipData* store = CDataCenter::getInstance()->getEquipDataCenter();
    for (auto _ : state) {
        std::list<int64_t> ids;
        for (int i = 0; i < 10; ++i) {
            ids.push_back(store->getByIndex_bag(i));
        }
        const BenchClock::time_point start = BenchClock::now();
        store->removeByID(ids);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.SetIterationTime(millisSince(start) / 1000.0);
        state.PauseTiming();
        if (store->bag_size() < 20) {
            fillBag(200);
            CNotificationCenter::getInstance()->notify(NOTIFY_EQUIP_CHANGED, nullptr);
        }
        state.ResumeTiming();
    }
    page->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

// Mercenary 20 wears four pieces of the sample suit, one per mercenary part (bases 14 to 17).
void petWearsFourPieces()
{
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    for (int part = 4; part <= 7; ++part) {
        EquipInfo* piece = pieces.Add();
        *piece = artifact();
        piece->set_equipid(200 + part);
        piece->set_baseid(10 + part);
        piece->set_godlyattrid(0);
        piece->set_status(2);
        piece->set_petid(20);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(pieces);
}

void MercenaryPageOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    petWearsFourPieces();
    OPPetInfoRet reply;
    for (long long id : {10, 20, 30}) {
        reply.add_petid(id);
    }
    reply.set_fightvalue(4321);
    reply.set_level(30);
    reply.set_status(1);
    reply.set_fightpetid(20);
    for (int id : {1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 109}) {
        Attr* attr = reply.add_attribute();
        attr->set_attrid(id);
        attr->set_attrvalue(id * 3);
    }
    const std::string body = reply.SerializeAsString();
    engine::CCNode* scene = CScenseManager::getInstance()->getScene();
    for (auto _ : state) {
        auto* page = dynamic_cast<CMercenaryPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MERCENARY_PAGE));
        if (page == nullptr) {
            state.SkipWithError("no mercenary page");
            break;
        }
        scene->addChild(page);
        page->doWithNetworkData(CMercenaryPage::kInfoReply, body);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.PauseTiming();
        if (page->cellOf(7) == nullptr) {
            state.SkipWithError("the pieces are not shown");
        }
        page->removeFromParentAndCleanup(true);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
}

void SkillListSwitch(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    auto* popup =
        dynamic_cast<CSkillPopup*>(CScenseManager::getInstance()->pushUIById(CCB_ID_SKILL_POPUP, nullptr, nullptr));
    if (popup == nullptr) {
        state.SkipWithError("no skill popup");
        return;
    }
    engine::CCDirector::sharedDirector()->mainLoop();
    // 60 learnt skills over the sample rows, listed in descending id, three worn.
    const int bases[] = {101, 102, 201, 202, 203, 301, 302};
    OPSkillListRet reply;
    for (int i = 0; i < 60; ++i) {
        SkillInfo* skill = reply.add_allskillinfo();
        skill->set_id(1000 - i);
        skill->set_baseid(bases[i % 7]);
    }
    for (int i : {0, 2, 4}) {
        *reply.add_wearskillinfo() = reply.allskillinfo(i);
    }
    popup->doWithNetworkData(CSkillPopup::kListReply, reply.SerializeAsString());
    engine::CCDirector::sharedDirector()->mainLoop();
    for (auto _ : state) {
        popup->onSkillTypeClick(popup->tabOf(3), 0);
        engine::CCDirector::sharedDirector()->mainLoop();
    }
    if (popup->displayIds().size() != 60) {
        state.SkipWithError("the list does not hold the 60 skills");
    }
    popup->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

// The worn artifact 1 and `count` bag artifacts 100, 101 ... of the sample tables.
void storeArtifacts(int count)
{
    google::protobuf::RepeatedPtrField<EquipInfo> pieces;
    EquipInfo main = artifact();
    main.set_status(1);
    main.set_baseid(1);
    main.clear_geminfos();
    *pieces.Add() = main;
    for (int i = 0; i < count; ++i) {
        EquipInfo* piece = pieces.Add();
        *piece = main;
        piece->set_equipid(100 + i);
        piece->set_baseid(2);
        piece->set_status(0);
        piece->set_score(5000 - i);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(pieces);
}

void ArtifactChooserScroll(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeArtifacts(200);
    std::vector<long long> offered;
    for (int i = 0; i < 200; ++i) {
        offered.push_back(100 + i);
    }
    GODLY_LAYER layer;
    layer.equipId = 1;
    auto* chooser = dynamic_cast<CEquipmentAritfactPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ARITFACT_POP_UP, &layer, nullptr));
    if (chooser == nullptr) {
        state.SkipWithError("no artifact chooser");
        return;
    }
    chooser->setEquipList(offered);
    chooser->setView();
    engine::CCDirector::sharedDirector()->mainLoop();
    if (chooser->getTable() == nullptr) {
        state.SkipWithError("no list");
        return;
    }
    timeScrollFrames(state, chooser->getTable());
    chooser->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

void DevourReplyApplied(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeArtifacts(6);
    long long equipId = 1;
    auto* popup = dynamic_cast<CEquipmentGobbleUpPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, &equipId, nullptr));
    if (popup == nullptr) {
        state.SkipWithError("no devour popup");
        return;
    }
    engine::CCDirector::sharedDirector()->mainLoop();
    OPGodlyDevourRet reply;
    *reply.mutable_equipinfo() = artifact();
    reply.mutable_equipinfo()->set_baseid(1);
    reply.mutable_equipinfo()->set_starlevel(4);
    reply.mutable_equipinfo()->set_godlyattrid(4);
    EquipChipInfo* chip = reply.add_chipinfo();
    chip->set_type(9002);
    chip->set_count(2);
    reply.set_strengthitemcount(7);
    const std::string body = reply.SerializeAsString();
    for (auto _ : state) {
        state.PauseTiming();
        storeArtifacts(6);
        popup->onAutoGoble(nullptr, 0);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
        const BenchClock::time_point start = BenchClock::now();
        popup->doWithNetworkData(CEquipmentGobbleUpPopUp::kDevourReply, body);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.SetIterationTime(millisSince(start) / 1000.0);
    }
    popup->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

// Every job learnt: jobs 1 to 10 full, the leaves with 18 to 29 points; points to spare.
void storeAllJobs()
{
    std::map<int, int> points;
    for (int job = 1; job <= 22; ++job) {
        points[job] = job < 11 ? 10 : 7 + job;
    }
    CJobPointData* store = CDataCenter::getInstance()->getJobPointData();
    store->saveJobPoint(points);
    store->setSurPoint(1000000);
}

void JobPageOpen(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeAllJobs();
    timePageOpenings(state, CCB_ID_OCCUPATION_PAGE, "no job page");
}

void JobPointUp(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    storeAllJobs();
    auto* page = dynamic_cast<COccupationPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_OCCUPATION_PAGE));
    if (page == nullptr) {
        state.SkipWithError("no job page");
        return;
    }
    engine::CCNode* scene = CScenseManager::getInstance()->getScene();
    scene->addChild(page);
    engine::CCDirector::sharedDirector()->mainLoop();
    for (auto _ : state) {
        page->onUp(false);
        engine::CCDirector::sharedDirector()->mainLoop();
    }
    if (page->getPendingPoint() == 0) {
        state.SkipWithError("no point was added");
    }
    page->removeFromParentAndCleanup(true);
    engine::CCDirector::sharedDirector()->mainLoop();
}

} // namespace

BENCHMARK(ItemViewFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(EquipmentPageOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(DetailPopupOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BackpackOpen)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BackpackScroll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BackpackRemoveTen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EnhancePopupOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(WashReplyApplied)->Unit(benchmark::kMillisecond);
BENCHMARK(ArtifactChooserScroll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DevourReplyApplied)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MercenaryPageOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SkillListSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(ForgingRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(SmeltReplyRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(JobPageOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(JobPointUp)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
