#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECTFACTORY_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECTFACTORY_H

class CBattleObject;

// The fighter kinds, each built from its own layout.
enum _OBJ_TYPE {
    OBJ_TYPE_LEAD = 0,
    OBJ_TYPE_LEAD_MERCENARY = 1,
    OBJ_TYPE_BOSS_ENEMY = 2,
    OBJ_TYPE_COMMON_ENEMY = 3,
};

// Builds fighter nodes through the page factory. Lives for the rest of the process.
class CBattleObjectFactory {
public:
    static CBattleObjectFactory* getInstance();
    virtual ~CBattleObjectFactory();

    // The kind's fighter, autoreleased and without parent; null for another kind value, a page
    // that cannot be built or a root that is not a fighter.
    CBattleObject* create(_OBJ_TYPE kind);

    // The kind of a role of the record, or -1 when no kind fits (such a role gets no fighter).
    static int kindOf(int pos, int roleType, int battleType);

private:
    CBattleObjectFactory() = default;
    static CBattleObjectFactory* s_instance;
};

#endif
