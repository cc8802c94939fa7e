/*
 * Holds the two battle singletons. The factory maps a fighter kind to its page id and builds it,
 * and kindOf picks the kind from a role: even positions are the own side, odd ones enemies chosen
 * by battle type. The manager keeps one list of fighters per battle layer, retaining each on push
 * and releasing on clear, and applyBattleObj hands a layer its list through the delegate callback.
 */
#include "Battle/BattleObjectFactory.h"

#include "Battle/BattleControl.h"
#include "Battle/BattleObject.h"
#include "Battle/BattleObjectManager.h"

#include "CCBFactory.h"

CBattleObjectFactory* CBattleObjectFactory::s_instance = nullptr;

CBattleObjectFactory* CBattleObjectFactory::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new CBattleObjectFactory();
    }
    return s_instance;
}

CBattleObjectFactory::~CBattleObjectFactory() = default;

CBattleObject* CBattleObjectFactory::create(_OBJ_TYPE kind)
{
    CCB_ID id;
    switch (kind) {
    case OBJ_TYPE_LEAD:
        id = CCB_ID_BATTLE_LEAD;
        break;
    case OBJ_TYPE_LEAD_MERCENARY:
        id = CCB_ID_BATTLE_LEAD_MERCENARY;
        break;
    case OBJ_TYPE_BOSS_ENEMY:
        id = CCB_ID_BATTLE_BOSS_ENEMY;
        break;
    case OBJ_TYPE_COMMON_ENEMY:
        id = CCB_ID_BATTLE_COMMON_ENEMY;
        break;
    default:
        return nullptr;
    }
    // A root that is not a fighter casts to null.
    return dynamic_cast<CBattleObject*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
}

// Examples: pos 4 with role type 2 is a mercenary; pos 3 with battle type 4 is a boss, with 1 a
// common enemy, with 6 no kind. A negative odd pos leaves remainder -1, so it is also an enemy.
int CBattleObjectFactory::kindOf(int pos, int roleType, int battleType)
{
    if (pos % 2 == 0) {
        if (roleType == 1) {
            return OBJ_TYPE_LEAD;
        }
        return roleType == 2 ? OBJ_TYPE_LEAD_MERCENARY : -1;
    }
    if (battleType >= 2 && battleType <= 5) {
        return OBJ_TYPE_BOSS_ENEMY;
    }
    return battleType == 1 ? OBJ_TYPE_COMMON_ENEMY : -1;
}

CBattleObjectManager* CBattleObjectManager::s_instance = nullptr;

CBattleObjectManager* CBattleObjectManager::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new CBattleObjectManager();
    }
    return s_instance;
}

// Each clear erases the entry it is given, so the loop ends with every list released.
CBattleObjectManager::~CBattleObjectManager()
{
    while (!m_objects.empty()) {
        clear(m_objects.begin()->first);
    }
}

// Null is ignored. The first push makes the layer's list, and the same fighter pushed twice is
// held twice with two retains.
void CBattleObjectManager::push(CBattleObjLayerDelegate* layer, CBattleObject* fighter)
{
    if (fighter == nullptr) {
        return;
    }
    fighter->retain();
    m_objects[layer].push_back(fighter);
}

// The first fighter in push order with that position wins.
CBattleObject* CBattleObjectManager::find(CBattleObjLayerDelegate* layer, int pos)
{
    auto it = m_objects.find(layer);
    if (it == m_objects.end()) {
        return nullptr;
    }
    for (CBattleObject* fighter : it->second) {
        if (fighter->getPos() == pos) {
            return fighter;
        }
    }
    return nullptr;
}

// Operator[] makes an empty list for an unknown layer; the reference lives until clear erases that
// layer.
std::vector<CBattleObject*>& CBattleObjectManager::find(CBattleObjLayerDelegate* layer)
{
    return m_objects[layer];
}

void CBattleObjectManager::clear(CBattleObjLayerDelegate* layer)
{
    auto it = m_objects.find(layer);
    if (it == m_objects.end()) {
        return;
    }
    // Out of the map first: a release may end a fighter whose end reaches back here.
    std::vector<CBattleObject*> dropped = std::move(it->second);
    m_objects.erase(it);
    for (CBattleObject* fighter : dropped) {
        // One never shown still holds the actions it was given; nothing else would stop them.
        if (fighter->getParent() == nullptr) {
            fighter->cleanup();
        }
        fighter->release();
    }
}

void CBattleObjectManager::applyBattleObj(CBattleObjLayerDelegate* layer)
{
    auto it = m_objects.find(layer);
    if (it == m_objects.end()) {
        return;
    }
    // A copy held for the walk: the layer may clear or refill its list from the callback.
    std::vector<CBattleObject*> fighters = it->second;
    // The retains keep each fighter alive through the callbacks even if the layer clears its list.
    // Indexes run from 1: three fighters are passed as 1, 2 and 3, each with count 3.
    for (CBattleObject* fighter : fighters) {
        fighter->retain();
    }
    const int count = static_cast<int>(fighters.size());
    for (int i = 0; i < count; ++i) {
        layer->onReceviceNewJoinBattleObj(fighters[static_cast<size_t>(i)], i + 1, count);
    }
    for (CBattleObject* fighter : fighters) {
        fighter->release();
    }
}
