#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECTMANAGER_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECTMANAGER_H

#include <map>
#include <vector>

class CBattleObject;
class CBattleObjLayerDelegate;

// The fighters of each battle layer, in the order of the record's roles. A fighter is retained
// while it is in a list, so it outlives the frame between its building and the layer adding it
// to a tree; dropping a list (clear, a new record) releases them and removes nothing from a
// tree. Lives for the rest of the process. Main thread only.
class CBattleObjectManager {
public:
    static CBattleObjectManager* getInstance();
    virtual ~CBattleObjectManager();

    void push(CBattleObjLayerDelegate* layer, CBattleObject* fighter);
    CBattleObject* find(CBattleObjLayerDelegate* layer, int pos);
    std::vector<CBattleObject*>& find(CBattleObjLayerDelegate* layer);
    void clear(CBattleObjLayerDelegate* layer);
    // Hands the layer its fighters, 1 to count; a layer without a list gets no call.
    void applyBattleObj(CBattleObjLayerDelegate* layer);

private:
    CBattleObjectManager() = default;
    static CBattleObjectManager* s_instance;
    std::map<CBattleObjLayerDelegate*, std::vector<CBattleObject*>> m_objects;
};

#endif
