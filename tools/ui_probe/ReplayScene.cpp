// ui_probe replay: plays battle records headless through the replay controller into a recording
// battle layer on the virtual clock, printing the lines, the end, pixel probes at given times
// and the fighters at the end.
#include "ReplayScene.h"

#include "Battle/BattleObject.h"
#include "Battle/CBattleStartEndAni.h"
#include "BattleFixtures.h"
#include "Pixels.h"

#include "CCBFactory.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

using namespace engine;
using namespace testsupport;

namespace {

// One frame of 1/60 s. Every scheduler update in the replay loop uses this step.
constexpr float kFrame = 1.0f / 60.0f;
// Upper bound in seconds for both --seconds and each --png-at time.
constexpr double kMaxSeconds = 3600.0;
// --png-at may appear at most this many times.
constexpr size_t kMaxShots = 16;

// Parsed replay flags: the resource folder (defaulting to the packaged client), the record file,
// the run length, whether lines keep their tags, and (time, PNG path) pairs.
struct ReplayOptions {
    std::string res = CLIENT_RESOURCES_DIR;
    std::string record;
    double seconds = 10.0;
    bool markup = false;
    std::vector<std::pair<double, std::string>> shots;
};

// A flag takes its value only when one follows. A trailing "--record" with nothing after it falls
// to the unknown-flag branch and fails.
bool parseReplay(const std::vector<std::string>& args, ReplayOptions& o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--res" && hasValue) {
            o.res = args[++i];
        } else if (a == "--record" && hasValue) {
            o.record = args[++i];
        } else if (a == "--seconds" && hasValue) {
            char* end = nullptr;
            o.seconds = std::strtod(args[++i].c_str(), &end);
            // Trailing text and values outside (0, 3600] are rejected. The negated form also
            // rejects NaN, and "1.5s" fails on its 's'.
            if (*end != '\0' || !(o.seconds > 0 && o.seconds <= kMaxSeconds)) {
                std::fprintf(stderr, "ui_probe: --seconds wants a number of seconds up to %g\n", kMaxSeconds);
                return false;
            }
        } else if (a == "--markup") {
            o.markup = true;
        } else if (a == "--png-at" && i + 2 < args.size()) {
            char* end = nullptr;
            const double at = std::strtod(args[i + 1].c_str(), &end);
            if (*end != '\0' || !(at >= 0 && at <= kMaxSeconds) || o.shots.size() >= kMaxShots) {
                std::fprintf(stderr, "ui_probe: --png-at wants a time and a file (at most %zu)\n", kMaxShots);
                return false;
            }
            o.shots.emplace_back(at, args[i + 2]);
            i += 2;
        } else {
            std::fprintf(stderr, "ui_probe: replay does not know %s\n", a.c_str());
            return false;
        }
    }
    if (o.record.empty()) {
        std::fprintf(stderr, "ui_probe: replay needs --record FILE\n");
        return false;
    }
    return true;
}

// Checks win, then lose, then start; the first visible banner wins. A missing banner or no visible
// part gives "none".
const char* bannerName(CBattleStartEndAni* banner)
{
    if (banner == nullptr) {
        return "none";
    }
    if (banner->winBanner() != nullptr && banner->winBanner()->isVisible()) {
        return "win";
    }
    if (banner->loseBanner() != nullptr && banner->loseBanner()->isVisible()) {
        return "lose";
    }
    if (banner->startBanner() != nullptr && banner->startBanner()->isVisible()) {
        return "start";
    }
    return "none";
}

} // namespace

int sceneReplay(const std::vector<std::string>& args, const std::function<CCDirector*()>& stage)
{
    ReplayOptions o;
    // Bad flags give exit status 2; a record file that fails to load gives 1.
    if (!parseReplay(args, o)) {
        return 2;
    }
    std::vector<BattleInfo> records;
    std::string error;
    if (!loadBattleRecords(o.record, records, error)) {
        std::fprintf(stderr, "ui_probe: %s\n", error.c_str());
        return 1;
    }
    // Resources are chosen before stage() builds the director, so everything loaded from then on
    // comes from that folder.
    useClientResources(o.res);
    CCDirector* director = stage();
    CCScene* scene = CCScene::create();
    director->runWithScene(scene);
    // The probe moves the clock itself; drawing only draws.
    director->pause();
    // One draw sets the scene up. Because the director is paused, time moves below only through
    // explicit scheduler updates.
    director->drawScene();

    // The layer's source lambda consumes this copy of the records one at a time.
    std::deque<BattleInfo> queue(records.begin(), records.end());
    RecordingBattleLayer* layer = RecordingBattleLayer::create();
    scene->addChild(layer);
    // The banner is optional. Without it, no banner plays and each shot prints banner=none.
    auto* banner =
        dynamic_cast<CBattleStartEndAni*>(CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_START_END_ANI));
    if (banner != nullptr) {
        banner->setPosition(CCPoint(320, 480));
        scene->addChild(banner, 2);
    }
    double now = 0.0;
    int fightResult = 0;
    // Each call hands over the next record and remembers its fight result for the completion
    // banner. It also restarts the start banner. Returning false once the queue is empty tells the
    // layer there is nothing more to play.
    layer->setSource([&](BattleInfo& next) {
        if (queue.empty()) {
            return false;
        }
        next = queue.front();
        queue.pop_front();
        fightResult = next.fightresult();
        if (banner != nullptr) {
            banner->hide();
            banner->playStartBattle();
        }
        return true;
    });
    // Lines are printed with the virtual time. Tags are stripped by plainText unless --markup is
    // given.
    layer->onLine = [&](const std::string& html) {
        std::printf("t=%.1f line %s\n", now, (o.markup ? html : plainText(html)).c_str());
    };
    // A nonzero fight result of the last record plays the win banner; zero plays the lose banner.
    layer->onCompleted = [&] {
        std::printf("t=%.1f completed\n", now);
        if (banner != nullptr) {
            banner->hide();
            fightResult != 0 ? banner->playBattleWin() : banner->playBattleLose();
        }
    };

    size_t nextShot = 0;
    // Shots are sorted by time (then by path), so the loop below can take them in order with a
    // single index.
    std::sort(o.shots.begin(), o.shots.end());
    // 10 seconds gives 600 frames, and lround rounds to the nearest frame: 0.01 s gives 1.
    const long frames = std::lround(o.seconds * 60);
    int status = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        // The time is derived from the frame count rather than summed, so it carries no drift:
        // frame 30 gives exactly 0.5.
        now = frame * static_cast<double>(kFrame);
        director->getScheduler()->update(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
        // The 1e-9 slack lets a shot at 0.5 match frame 30 despite float rounding. Several shots
        // due by the same frame are all taken. A shot at 0 fires after the first frame, and one
        // later than the run length never fires.
        while (nextShot < o.shots.size() && o.shots[nextShot].first <= now + 1e-9) {
            // The paused loop never draws, so the scene is drawn right before each capture.
            director->drawScene();
            std::string pngError;
            if (!writePng(o.shots[nextShot].second, capture(), &pngError)) {
                std::fprintf(stderr, "ui_probe: %s\n", pngError.c_str());
                status = 1;
            } else {
                std::printf("t=%.1f png=%s\n", now, o.shots[nextShot].second.c_str());
            }
            for (CBattleObject* fighter : layer->fighters()) {
                std::printf("%s\n", describeHit(fighter).c_str());
            }
            std::printf("banner=%s\n", bannerName(banner));
            ++nextShot;
        }
    }
    // After the last frame, each fighter is described once.
    for (CBattleObject* fighter : layer->fighters()) {
        std::printf("%s\n", describeFighter(fighter).c_str());
    }
    // The callbacks capture locals of this function by reference, so they are cleared before the
    // scene teardown can call them after those locals are gone.
    layer->onLine = nullptr;
    layer->onCompleted = nullptr;
    layer->setSource(nullptr);
    scene->removeAllChildrenWithCleanup(true);
    CBattleControl::purgeInstance();
    return status;
}
