#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLECONTROL_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLECONTROL_H

#include "Battle.pb.h"

#include "cocoa/CCObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CBattleObject;

// A page that shows a replayed battle. The controller keys records by its address: a layer
// calls removeBattleInfo before it goes away.
class CBattleObjLayerDelegate {
public:
    virtual void onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count) = 0;
    virtual void onBattleCompleted() = 0;
    virtual void onPushBattleLog(std::string html) = 0;
};

// The replay progress of one layer.
struct _BATTLEINfO_DY_DATA {
    int curRoundCount = 0;
    bool canDoAction = false;
    bool showResultLogTip = true;

    void setCurRoundCount(int count) { curRoundCount = count; }
    void setCanDoAction(bool can) { canDoAction = can; }
    void setShowResultLogTip(bool show) { showResultLogTip = show; }
};

// One layer's record. Copies share the progress, so a step keeps its progress alive even when
// the layer drops or replaces its record from inside a callback.
struct _BATTLE_DATA {
    std::shared_ptr<_BATTLEINfO_DY_DATA> pDyData;
    BattleInfo battleInfo;
};

// Replays server battle records into battle layers: one action per running layer on each
// 1.0 s tick, the fighters driven through their operations and one battle-log line per target.
// Layers may change or drop their records, or go away, inside any callback: the tick walks a
// snapshot of the layers and stops a layer's step as soon as its record is gone or replaced.
// Main thread only.
class CBattleControl : public engine::CCObject {
public:
    static CBattleControl* getInstance();
    // Also safe from inside a layer's callback: the running step stops there.
    static void purgeInstance();

    void pushBattleInfo(CBattleObjLayerDelegate* layer, BattleInfo info);
    void addBattleObjectToManager(CBattleObjLayerDelegate* layer, BattleInfo info);
    void removeBattleInfo(CBattleObjLayerDelegate* layer);
    BattleInfo findBattleInfo(CBattleObjLayerDelegate* layer);
    _BATTLE_DATA findBattleData(CBattleObjLayerDelegate* layer);
    void startDoAction(CBattleObjLayerDelegate* layer);
    void stopDoAction(CBattleObjLayerDelegate* layer);
    void skipDoAction(CBattleObjLayerDelegate* layer);
    void resetRoundCount(CBattleObjLayerDelegate* layer);
    void setShowResultLogVisible(CBattleObjLayerDelegate* layer, bool visible);
    void applyEnemyLogInfo(CBattleObjLayerDelegate* layer);
    void update(float dt) override;

    // The line of one played target (null: the action had none). Public for the benchmark.
    std::string _createBattleActionLog(CBattleObjLayerDelegate* layer, int round, int type, int skillId,
                                       const BattleInfo_Person& active, const BattleInfo_Person* passive);
    static std::string _createEnemyInfoLog(int level, const std::string& name, int hp);
    // The drop lines of one item.
    static std::vector<std::string> _dropItemInfoLines(const DropAward_Item& item);

private:
    friend struct BattleControlTestAccess;
    CBattleControl() = default;
    ~CBattleControl() override;
    void _onInit();
    void _onFrame(float dt);

    using Progress = std::shared_ptr<_BATTLEINfO_DY_DATA>;
    // Whether the layer still holds the record whose progress this is (and the controller lives).
    bool _holds(CBattleObjLayerDelegate* layer, const Progress& progress) const;
    // Sends a line; false when the layer's record went away meanwhile.
    bool _send(CBattleObjLayerDelegate* layer, const Progress& progress, const std::string& line);

    void _processBattleInfoActions(CBattleObjLayerDelegate* layer, const Progress& progress);
    void _processActionEffect(CBattleObject* fighter, const BattleInfo_Person& person, int skillId, bool active,
                              bool hasPassive);
    void _processActionBuff(CBattleObject* fighter, const BattleInfo_Person& person);
    void _processBattleResult(CBattleObjLayerDelegate* layer, const Progress& progress);
    bool _pushBattleResultLog(CBattleObjLayerDelegate* layer, const Progress& progress);
    bool _pushAwardItemInfoLog(CBattleObjLayerDelegate* layer, const Progress& progress);
    bool _pushAwardTreasureInfoLog(CBattleObjLayerDelegate* layer, const Progress& progress);
    void _pushEnemyInfoLog(CBattleObjLayerDelegate* layer);

    static CBattleControl* s_instance;
    float m_sinceTick = 0.0f;
    std::map<CBattleObjLayerDelegate*, _BATTLE_DATA> m_battles;
};

#endif
