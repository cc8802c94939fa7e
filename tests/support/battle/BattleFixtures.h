#ifndef TESTS_SUPPORT_BATTLE_BATTLEFIXTURES_H
#define TESTS_SUPPORT_BATTLE_BATTLEFIXTURES_H

#include "Battle.pb.h"
#include "Battle/BattleControl.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCHTMLLabel;
}
} // namespace engine

namespace testsupport {

// The battle records of a fixture: an OPBattleInfoSync in protobuf text format, read even when
// required fields are missing (as the client replays a partial record). False with a message.
bool loadBattleRecords(const std::string& path, std::vector<BattleInfo>& records, std::string& error);
// The same records as one push body (serialised partially).
std::string battlePushBody(const std::vector<BattleInfo>& records);
// The lines of a text file, without line ends.
std::vector<std::string> readTextLines(const std::string& path);
// The markup with every tag removed: what a line reads as.
std::string plainText(const std::string& markup);

// Makes the packaged client folder (gen_resources' output, with the compiled layouts) the
// resource root, with the client's search order, the dynamic fonts "Font_18" to "Font_50" and
// the rule tables loaded into the process-wide registry. The file utilities must be fresh.
void useClientResources(const std::string& clientRoot);

// "pos=P hp=H/M state=S dead=D escape=E buffs=NAME,NAME" and, with numbers, the hit number's
// text and visibility and the bar's lit fraction of its frame.
class CBattleObjectDescriber;
std::string describeFighter(class ::CBattleObject* fighter);
std::string describeHit(class ::CBattleObject* fighter);
// The lit width of the fighter's bar over its frame's width; -1 without a bar, 0 when hidden.
float barFraction(class ::CBattleObject* fighter);

// A battle layer standing in for the battle page: it records every call of the controller and
// the fighter manager, adds joined fighters to itself (own side left, enemies right) and shows
// the newest line in a rich label. With a source it plays records one after another: takes the
// oldest, pushes it, one frame later hands over the fighters, sends the enemy lines and starts;
// after the end the next. It drops its record and its fighters when destroyed.
class RecordingBattleLayer : public engine::CCLayer, public CBattleObjLayerDelegate {
public:
    static RecordingBattleLayer* create();
    ~RecordingBattleLayer() override;

    void onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count) override;
    void onBattleCompleted() override;
    void onPushBattleLog(std::string html) override;

    // Records to play in turn: the source answers false when it has none now.
    void setSource(std::function<bool(BattleInfo&)> source);
    void update(float dt) override;

    // "join I/N pos=P", "completed", "line <markup>", in order.
    std::vector<std::string> events;
    std::vector<std::string> lines;
    int completions = 0;
    // Runs inside onBattleCompleted (after the record), for tests that change records there.
    std::function<void()> onCompleted;
    // Runs inside onPushBattleLog after the line is stored.
    std::function<void(const std::string&)> onLine;
    std::vector<CBattleObject*> fighters() const;
    engine::extension::CCHTMLLabel* lineLabel() const { return m_pLine; }

private:
    bool init() override;

    enum class Phase { kIdle, kPushed, kPlaying };
    Phase m_phase = Phase::kIdle;
    std::function<bool(BattleInfo&)> m_source;
    engine::extension::CCHTMLLabel* m_pLine = nullptr;
    std::vector<CBattleObject*> m_fighters;
};

} // namespace testsupport

#endif
