/*
 * Replays server battle records into battle layers, one action per running layer each second.
 * getInstance creates the singleton and schedules _onFrame every frame; _onFrame sums frame times
 * into whole 1.0 s ticks and calls update, which snapshots every layer with its progress pointer
 * and plays one action for each layer that is still running. An action drives the fighters found
 * through CBattleObjectManager and sends one log line per target; past the last action, the layer
 * is stopped and gets its result, award and treasure lines. Every callback into a layer is
 * followed by a _holds check, so a layer that drops or replaces its record, or purges the
 * controller, ends the step there.
 */
#include "Battle/BattleControl.h"

#include "Battle/BattleDropAward.h"
#include "Battle/BattleObject.h"
#include "Battle/BattleObjectFactory.h"
#include "Battle/BattleObjectManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "CCDirector.h"
#include "CCScheduler.h"

using namespace engine;

namespace {

// The length of one replay step; update always receives this value, never the real elapsed time.
constexpr float kTickSeconds = 1.0f;
// Frame times summed in float fall short of whole seconds by a few millionths.
constexpr float kTickSlack = 1e-3f;

// Maps quality 1 to 5 onto the table entry quality-1, so quality 3 gives the third entry; any
// other quality, including the 0 used for a missing record, gives an empty string, which leaves
// only "#" in the format's colour attribute.
const char* qualityColour(int quality)
{
    static const char* const colours[] = {"FFFFFF", "00FF00", "1C51E7", "DA0FD3", "FF7F00"};
    return quality >= 1 && quality <= 5 ? colours[quality - 1] : "";
}

} // namespace

// Null until the first getInstance and again after purgeInstance.
CBattleControl* CBattleControl::s_instance = nullptr;

// The first call creates the controller and, through _onInit, starts its per-frame callback;
// purgeInstance releases the reference that new takes here.
CBattleControl* CBattleControl::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new CBattleControl();
        s_instance->_onInit();
    }
    return s_instance;
}

void CBattleControl::purgeInstance()
{
    CBattleControl* control = s_instance;
    if (control == nullptr) {
        return;
    }
    // Cleared before anything else, so _holds, which compares this with s_instance, fails for a
    // step still running on this object.
    s_instance = nullptr;
    // The scheduler holds its own reference until it drops the timer, so a purge from inside
    // the tick leaves the running step a live object; _holds() then ends it.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(CBattleControl::_onFrame),
                                                                     control);
    // Dropping the records drops the map's share of each progress; a step that copied a progress
    // keeps it alive until it returns.
    control->m_battles.clear();
    control->release();
}

CBattleControl::~CBattleControl() = default;

// The scheduler's interval timers restart from 0 when they fire and lose the rest of the frame,
// so a 1.0 s timer drifts by up to a frame per tick; the pace is kept here instead, from the
// frames' own times, and every action still lands within a frame of its second.
void CBattleControl::_onInit()
{
    // Interval 0 fires on every frame, and false starts the timer unpaused.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(CBattleControl::_onFrame), this,
                                                                   0.0f, false);
}

// Frames of 0.3 s reach 1.2 after four frames; one tick plays and 0.2 carries over. With the
// slack, 0.9995 also counts as a tick and carries -0.0005. A 3.5 s stall leaves 2.5 after the
// subtraction, which is reset to 0, so only one step plays.
void CBattleControl::_onFrame(float dt)
{
    m_sinceTick += dt;
    if (m_sinceTick + kTickSlack < kTickSeconds) {
        return;
    }
    m_sinceTick -= kTickSeconds;
    // A long stall plays one step, not a burst.
    if (m_sinceTick > kTickSeconds) {
        m_sinceTick = 0.0f;
    }
    update(kTickSeconds);
}

// A null layer gets no record: nothing could be sent to it.
void CBattleControl::pushBattleInfo(CBattleObjLayerDelegate* layer, BattleInfo info)
{
    if (layer == nullptr) {
        return;
    }
    // operator[] creates a record or overwrites one. The new progress starts at round 0 with
    // actions off, so the replay waits for startDoAction, and a step still holding the old
    // progress fails its next _holds.
    _BATTLE_DATA& data = m_battles[layer];
    data.pDyData = std::make_shared<_BATTLEINfO_DY_DATA>();
    data.battleInfo = info;
    // The layer's old fighters go before the new roster is added.
    CBattleObjectManager::getInstance()->clear(layer);
    addBattleObjectToManager(layer, std::move(info));
}

// Builds only the fighters and never touches m_battles. A role whose kind is negative, or for
// which the factory returns null, is skipped without notice.
void CBattleControl::addBattleObjectToManager(CBattleObjLayerDelegate* layer, BattleInfo info)
{
    if (layer == nullptr) {
        return;
    }
    const int battleType = info.battletype();
    for (const BattleInfo_RoleInfo& role : info.battledata().roleinfo()) {
        const int kind = CBattleObjectFactory::kindOf(role.pos(), role.type(), battleType);
        if (kind < 0) {
            continue;
        }
        CBattleObject* fighter = CBattleObjectFactory::getInstance()->create(static_cast<_OBJ_TYPE>(kind));
        if (fighter == nullptr) {
            continue;
        }
        fighter->onInit(role);
        // Role type 3 in battle type 3 gets a half-size portrait.
        if (fighter->getRoleType() == 3 && battleType == 3) {
            fighter->setPortraitScale(0.5f);
        }
        CBattleObjectManager::getInstance()->push(layer, fighter);
    }
}

// A step still running for this layer sees _holds fail at its next check and stops.
void CBattleControl::removeBattleInfo(CBattleObjLayerDelegate* layer)
{
    m_battles.erase(layer);
}

// Returns a copy; a layer without a record gets a default BattleInfo.
BattleInfo CBattleControl::findBattleInfo(CBattleObjLayerDelegate* layer)
{
    auto it = m_battles.find(layer);
    return it == m_battles.end() ? BattleInfo() : it->second.battleInfo;
}

// The copy shares the progress pointer; an unknown layer gets a record whose pDyData is null.
_BATTLE_DATA CBattleControl::findBattleData(CBattleObjLayerDelegate* layer)
{
    auto it = m_battles.find(layer);
    return it == m_battles.end() ? _BATTLE_DATA() : it->second;
}

// Records are only created by pushBattleInfo, which always sets pDyData, so a found record has a
// progress to change.
void CBattleControl::startDoAction(CBattleObjLayerDelegate* layer)
{
    auto it = m_battles.find(layer);
    if (layer != nullptr && it != m_battles.end()) {
        it->second.pDyData->setCanDoAction(true);
    }
}

void CBattleControl::stopDoAction(CBattleObjLayerDelegate* layer)
{
    auto it = m_battles.find(layer);
    if (layer != nullptr && it != m_battles.end()) {
        it->second.pDyData->setCanDoAction(false);
    }
}

// Only pauses the replay, as stopDoAction does; the round count stays where it is.
void CBattleControl::skipDoAction(CBattleObjLayerDelegate* layer)
{
    stopDoAction(layer);
}

// If actions are on, the next tick replays from the first action.
void CBattleControl::resetRoundCount(CBattleObjLayerDelegate* layer)
{
    auto it = m_battles.find(layer);
    if (layer != nullptr && it != m_battles.end()) {
        it->second.pDyData->setCurRoundCount(0);
    }
}

// No null check is needed, because pushBattleInfo never stores a null key.
void CBattleControl::setShowResultLogVisible(CBattleObjLayerDelegate* layer, bool visible)
{
    auto it = m_battles.find(layer);
    if (it != m_battles.end()) {
        it->second.pDyData->setShowResultLogTip(visible);
    }
}

void CBattleControl::applyEnemyLogInfo(CBattleObjLayerDelegate* layer)
{
    if (m_battles.count(layer) != 0) {
        _pushEnemyInfoLog(layer);
    }
}

// Comparing the shared pointer tells a replaced record, which has a fresh progress, apart from the
// one the step started with.
bool CBattleControl::_holds(CBattleObjLayerDelegate* layer, const Progress& progress) const
{
    if (s_instance != this) {
        return false;
    }
    auto it = m_battles.find(layer);
    return it != m_battles.end() && it->second.pDyData == progress;
}

// Checks both before and after the callback, because the layer may remove or replace its record,
// or purge the controller, while it handles the line.
bool CBattleControl::_send(CBattleObjLayerDelegate* layer, const Progress& progress, const std::string& line)
{
    if (!_holds(layer, progress)) {
        return false;
    }
    layer->onPushBattleLog(line);
    return _holds(layer, progress);
}

// The snapshot keeps the walk off the map, which callbacks may change; each copied progress stays
// alive for the whole walk.
void CBattleControl::update(float /*dt*/)
{
    // Held for the walk: a purge from a callback releases our own reference.
    retain();
    std::vector<std::pair<CBattleObjLayerDelegate*, Progress>> running;
    for (const auto& [layer, data] : m_battles) {
        running.emplace_back(layer, data.pDyData);
    }
    for (const auto& [layer, progress] : running) {
        // Skips a layer whose record was removed or replaced by an earlier layer's callback during
        // this tick.
        if (!_holds(layer, progress)) {
            continue;
        }
        if (progress->canDoAction) {
            _processBattleInfoActions(layer, progress);
        }
    }
    release();
}

// Once the round count passes the last action, the battle result is handled. Because that stops
// actions first, it runs only once unless the layer starts actions again.
void CBattleControl::_processBattleInfoActions(CBattleObjLayerDelegate* layer, const Progress& progress)
{
    const BattleInfo& info = m_battles[layer].battleInfo;
    const int index = progress->curRoundCount;
    if (index < 0 || index >= info.battledata().actions_size()) {
        _processBattleResult(layer, progress);
        return;
    }
    // A copy: the record may be replaced from a callback below.
    const BattleInfo_Action action = info.battledata().actions(index);
    const BattleInfo_Person& active = action.active();
    const bool hasPassive = action.passive_size() > 0;
    CBattleObjectManager* fighters = CBattleObjectManager::getInstance();

    // The actor may be null; the effect and buff helpers ignore a null fighter.
    CBattleObject* actor = fighters->find(layer, active.pos());
    _processActionEffect(actor, active, action.skillid(), true, hasPassive);
    _processActionBuff(actor, active);
    // The progress moves before any line goes out, so a layer that looks at it from its
    // callback sees this action as played.
    progress->setCurRoundCount(index + 1);

    // With no targets, a line goes out only when the actor has no effect of its own; either way
    // the step ends here.
    if (!hasPassive) {
        if (!active.has_effect()) {
            _send(layer, progress,
                  _createBattleActionLog(layer, action.round(), action.type(), action.skillid(), active, nullptr));
        }
        return;
    }
    // A target gets its buffs before its effect, while the actor had its effect before its buffs.
    for (const BattleInfo_Person& passive : action.passive()) {
        CBattleObject* target = fighters->find(layer, passive.pos());
        _processActionBuff(target, passive);
        _processActionEffect(target, passive, 0, false, hasPassive);
        // The remaining targets are dropped once the layer's record is gone.
        if (!_send(layer, progress,
                   _createBattleActionLog(layer, action.round(), action.type(), action.skillid(), active, &passive))) {
            return;
        }
    }
}

// The attack animation plays only for an actor without its own effect that has targets. Effect
// types 0 to 3 call hurt, crits, dodge and heal, and other types are ignored. hurt's flag is true
// for targets. The state is set from the status in every case.
void CBattleControl::_processActionEffect(CBattleObject* fighter, const BattleInfo_Person& person, int skillId,
                                          bool active, bool hasPassive)
{
    if (fighter == nullptr) {
        return;
    }
    if (active && !person.has_effect() && hasPassive) {
        fighter->attack(skillId);
    }
    if (person.has_effect()) {
        const int value = person.effect().effectvalue();
        switch (person.effect().effecttype()) {
        case 0:
            fighter->hurt(value, !active);
            break;
        case 1:
            fighter->crits(value);
            break;
        case 2:
            fighter->dodge();
            break;
        case 3:
            fighter->heal(value);
            break;
        default:
            break;
        }
    }
    fighter->setState(static_cast<_OBJ_STATE>(person.status()));
}

void CBattleControl::_processActionBuff(CBattleObject* fighter, const BattleInfo_Person& person)
{
    if (fighter == nullptr) {
        return;
    }
    // Old buffs are cleared even when the person brings none; updateBuff runs only after buffs
    // were added.
    fighter->clearBuff();
    if (person.buffinfo_size() == 0) {
        return;
    }
    for (const BattleInfo_BuffInfo& buff : person.buffinfo()) {
        fighter->addBuff(buff.buffid(), buff.buffround());
    }
    fighter->updateBuff();
}

// The order is stop, notify, check, result line, then award lines for a nonzero fight result only;
// the treasure lines follow only if every award line got through.
void CBattleControl::_processBattleResult(CBattleObjLayerDelegate* layer, const Progress& progress)
{
    stopDoAction(layer);
    layer->onBattleCompleted();
    if (!_holds(layer, progress)) {
        return;
    }
    if (!_pushBattleResultLog(layer, progress)) {
        return;
    }
    if (findBattleInfo(layer).fightresult() == 0) {
        return;
    }
    if (_pushAwardItemInfoLog(layer, progress)) {
        _pushAwardTreasureInfoLog(layer, progress);
    }
}

bool CBattleControl::_pushBattleResultLog(CBattleObjLayerDelegate* layer, const Progress& progress)
{
    // A hidden result line counts as sent, so the award lines still follow.
    if (!progress->showResultLogTip) {
        return true;
    }
    if (findBattleInfo(layer).fightresult() != 0) {
        return _send(layer, progress,
                     "<p><font face = \"Font_24\" color = \"#00FF00\"><br></br><br></br>战斗胜利!</font></p>");
    }
    return _send(layer, progress,
                 "<p><font face = \"Font_24\" color = \"#FF0000\"><br></br><br></br>战斗失败...</font></p>");
}

bool CBattleControl::_pushAwardItemInfoLog(CBattleObjLayerDelegate* layer, const Progress& progress)
{
    const BattleInfo info = findBattleInfo(layer);
    const BattleAward& award = info.award();
    std::vector<std::string> lines;
    // Coin and experience lines appear only for battle types 1 and 2; every battle type gets the
    // drop lines and the closing empty paragraph.
    if (info.battletype() == 1 || info.battletype() == 2) {
        lines.push_back(
            FormatString("<p><font face = \"Font_24\" color = \"#AC00E9\">获得金币 : %d</font></p>", award.coin()));
        lines.push_back(
            FormatString("<p><font face = \"Font_24\" color = \"#AC00E9\">获得经验 : %d</font></p>", award.exp()));
    }
    for (const DropAward_Item& item : award.drop().item()) {
        for (std::string& line : _dropItemInfoLines(item)) {
            lines.push_back(std::move(line));
        }
    }
    lines.emplace_back("<p></p>");
    for (const std::string& line : lines) {
        if (!_send(layer, progress, line)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> CBattleControl::_dropItemInfoLines(const DropAward_Item& item)
{
    CResourceControl* tables = CResourceControl::getInstance();
    std::vector<std::string> lines;
    std::string colour;
    // An item type of 40012 gives category 4, equipment, and 30012 gives 3, a prop. Any other
    // category gives no lines, even for a sold item.
    const int category = item.itemtype() / 10000;
    if (category == 4) {
        const EQUIPMENT* record = tables->getResEquipment()->getEquitment(item.itemid());
        // A missing record gives quality 0, which means an empty colour, level 0 and an empty
        // name.
        const int quality = record != nullptr ? record->quality : 0;
        colour = qualityColour(quality);
        lines.push_back(FormatString("<p><font face = \"Font_24\" color = \"#%s\">获得 : Lv.%d%s*%d</font></p>",
                                     colour.c_str(), record != nullptr ? record->level : 0,
                                     record != nullptr ? record->name.c_str() : "", item.itemcount()));
    } else if (category == 3) {
        const ITEM_INFOR* record = tables->getResItem()->getItem(item.itemid());
        colour = qualityColour(record != nullptr ? record->quality : 0);
        lines.push_back(FormatString("<p><font face = \"Font_24\" color = \"#%s\">获得 : %s*%d</font></p>",
                                     colour.c_str(), record != nullptr ? record->name.c_str() : "", item.itemcount()));
    } else {
        return lines;
    }
    // The sale line reuses the item's quality colour for its label.
    if (item.isbuy()) {
        lines.push_back(FormatString("<p><font face = \"Font_24\" color = \"#%s\">出售 : </font>"
                                     "<font face = \"Font_24\" color = \"#FFFF00\">获得金币%d</font></p>",
                                     colour.c_str(), item.buysilver()));
    }
    return lines;
}

bool CBattleControl::_pushAwardTreasureInfoLog(CBattleObjLayerDelegate* layer, const Progress& progress)
{
    const BattleInfo info = findBattleInfo(layer);
    // create returns an autoreleased object, used here at once and not kept.
    std::vector<std::string> lines = CBattleDropAward::create()->createDropTreasureLog(info.award().drop());
    lines.emplace_back("<p></p>");
    for (const std::string& line : lines) {
        if (!_send(layer, progress, line)) {
            return false;
        }
    }
    return true;
}

void CBattleControl::_pushEnemyInfoLog(CBattleObjLayerDelegate* layer)
{
    const Progress progress = m_battles[layer].pDyData;
    std::vector<std::string> lines;
    for (CBattleObject* fighter : CBattleObjectManager::getInstance()->find(layer)) {
        // Odd positions are the enemy side; _createBattleActionLog likewise treats even positions
        // as the own side.
        if (fighter->getPos() % 2 != 0) {
            lines.push_back(_createEnemyInfoLog(fighter->getLevel(), fighter->getName(), fighter->getHp()));
        }
    }
    lines.emplace_back("<p></p>");
    for (const std::string& line : lines) {
        if (!_send(layer, progress, line)) {
            return;
        }
    }
}

// Enemies of arena, team and city-war fights are players: their names are escaped, or a name
// would become markup.
std::string CBattleControl::_createEnemyInfoLog(int level, const std::string& name, int hp)
{
    return FormatString("<p><font face = \"Font_24\" color = \"#000000\">你遇到了 </font>"
                        "<font face = \"Font_24\" color = \"#116FD6\">Lv.%d </font>"
                        "<font face = \"Font_24\" color = \"#116FD6\">%s </font>"
                        "<font face = \"Font_24\" color = \"#116FD6\">HP:%d</font></p>",
                        level, ConvertHTMLStr(name).c_str(), hp);
}

// Skill id 0, or an id the skill table lacks, keeps the default name and colour. Type 6 uses the
// skipped-turn wording. Verb and unit exist only for types 2 and 1 and are empty otherwise. The
// value is 0 when the target has no effect.
std::string CBattleControl::_createBattleActionLog(CBattleObjLayerDelegate* layer, int round, int type, int skillId,
                                                   const BattleInfo_Person& active, const BattleInfo_Person* passive)
{
    std::string skillName = "普通攻击";
    std::string skillColour = "000000";
    if (skillId != 0) {
        if (const Skill_Info* skill = CResourceControl::getInstance()->getResSkill()->getSkillInfo(skillId)) {
            skillName = skill->name;
            skillColour = "285014";
        }
    }
    CBattleObjectManager* fighters = CBattleObjectManager::getInstance();
    CBattleObject* actor = fighters->find(layer, active.pos());
    const std::string actorName = actor != nullptr ? ConvertHTMLStr(actor->getName()) : std::string();
    const bool ownActor = active.pos() % 2 == 0;
    // The two side colours swap with the actor's side, so the same side always shows in the same
    // colour.
    const char* actorColour = ownActor ? "AC00E9" : "0939E0";
    const char* targetColour = ownActor ? "0939E0" : "AC00E9";

    std::string line = FormatString("<p><font face = \"Font_24\" color = \"#FF0000\">[%d]</font>", round);
    line += FormatString("<font face = \"Font_24\" color = \"#%s\">%s</font>", actorColour, actorName.c_str());
    if (type != 6) {
        line += "<font face = \"Font_24\" color = \"#000000\"> 使用 </font>";
        line +=
            FormatString("<font face = \"Font_24\" color = \"#%s\">%s</font>", skillColour.c_str(), skillName.c_str());
    } else {
        line += "<font face = \"Font_24\" color = \"#000000\"> 因为 </font>";
        line += FormatString("<font face = \"Font_24\" color = \"#%s\">眩晕 </font>", "285014");
        line += "<font face = \"Font_24\" color = \"#000000\">跳过了战斗</font>";
    }
    if (passive == nullptr) {
        line += "</p>";
        return line;
    }
    CBattleObject* target = fighters->find(layer, passive->pos());
    const std::string targetName = target != nullptr ? ConvertHTMLStr(target->getName()) : std::string();
    const char* verb = type == 2 ? "造成" : type == 1 ? "恢复" : "";
    const char* unit = type == 2 ? "伤害" : type == 1 ? "血量" : "";
    const bool critical = passive->has_effect() && passive->effect().effecttype() == 1;
    const bool dodged = passive->has_effect() && passive->effect().effecttype() == 2;
    // The critical colour takes precedence over the type's colour; a dodge and a critical can't
    // both be marked, because one effect has one type.
    const char* valueColour = critical ? "FFFF00" : type == 1 ? "00FF00" : "FF0000";
    const char* suffix = dodged ? " (闪避)" : critical ? " (暴击)" : "";
    const int value = passive->has_effect() ? passive->effect().effectvalue() : 0;
    line += "<font face = \"Font_24\" color = \"#000000\"> 对 </font>";
    line += FormatString("<font face = \"Font_24\" color = \"#%s\">%s</font>", targetColour, targetName.c_str());
    line += FormatString("<font face = \"Font_24\" color = \"#000000\"> %s </font>", verb);
    line += FormatString("<font face = \"Font_24\" color = \"#%s\">%d</font>", valueColour, value);
    line += FormatString("<font face = \"Font_24\" color = \"#000000\"> 点%s%s</font></p>", unit, suffix);
    return line;
}
