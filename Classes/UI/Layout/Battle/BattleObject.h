#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECT_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEOBJECT_H

#include "Battle.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCHTMLLabel;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CBattleHitAni;
class CBattleHitNumber;
class CBattleCritsNum;
class CBattleDodgeNum;
class CBattleHealNum;

// The values of a battle person's status.
enum _OBJ_STATE { OBJ_STATE_NORMAL = 0, OBJ_STATE_ESCAPE = 1, OBJ_STATE_DEAD = 2 };

struct _BuffInfo {
    int buffId = 0;
    int rounds = 0;
    std::string name;
};

// One fighter of a replayed battle, built from its kind's layout by the page factory. It keeps
// its own health: the role's hp at the start, then only the values the replay passes in, always
// within 0 and the maximum (summed in 64 bits, so no server value overflows it). Members of
// the layout are retained while bound; the number nodes and the buff line are its children.
// Main thread only.
class CBattleObject : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener {
public:
    CBattleObject();
    ~CBattleObject() override;
    void onEnter() override;
    void onExit() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    virtual void onInit(const BattleInfo_RoleInfo& role);
    virtual void attack(int skillId);
    virtual void hurt(int value, bool showHit);
    virtual void heal(int value);
    virtual void dodge();
    virtual void crits(int value);
    virtual void alive();
    virtual void dead();
    virtual void escape();
    virtual void addBuff(int buffId, int rounds);
    virtual void updateBuff();
    virtual void clearBuff();
    virtual void playSkillTextAni(int skillId);
    virtual void removeSkillTextAni(engine::CCNode* node);
    virtual void setState(_OBJ_STATE state);
    virtual _OBJ_STATE getState();
    virtual void setID(long long id);
    virtual long long getID();
    virtual std::string getName();
    virtual void setName(std::string name);
    virtual void showNameInHead(std::string text);
    virtual int getLevel();
    virtual void setLevel(int level);
    virtual void setPortrait(std::string file);
    virtual int getHp();
    virtual int getMaxHp();
    virtual void setHp(int value);
    virtual void setMaxHp(int value);
    virtual void updateHpLabel();
    virtual void setPos(int pos);
    virtual int getPos();
    virtual void setRoleType(int type);
    virtual int getRoleType();
    virtual void setPortraitScale(float scale);
    virtual float getPortraitScale();
    virtual void setHPPercent(float percent);
    virtual void initHp(int value);
    virtual void _createBuffLabel();

    // For tests and probes: the shown buffs and the bound or built parts (null when absent).
    const std::vector<_BuffInfo>& buffs() const { return m_buffs; }
    engine::extension::CCScale9Sprite* hpBar() const { return m_pHPbar; }
    engine::CCLabelTTF* nameLabel() const { return m_pName; }
    engine::CCLabelTTF* hpLabel() const { return m_pHPNumLabel; }
    engine::CCSprite* deadMarker() const { return m_pDead; }
    engine::CCSprite* escapeMarker() const { return m_pEscape; }
    engine::CCSprite* portrait() const { return m_pPortrait; }
    engine::CCNode* skillNameAnchor() const { return m_pSkillNamePos; }
    engine::extension::CCHTMLLabel* buffLine() const { return m_pBuffLine; }
    const std::string& buffText() const { return m_buffText; }
    CBattleHitAni* hitEffect() const { return m_pHitAni; }
    CBattleHitNumber* hitNumber() const { return m_pHitNumber; }
    CBattleCritsNum* critsNumber() const { return m_pCritsNum; }
    CBattleDodgeNum* dodgeMarker() const { return m_pDodgeNum; }
    CBattleHealNum* healNumber() const { return m_pHealNum; }

protected:
    // Applies a health change computed in 64 bits: stores it clamped, moves the bar, rewrites
    // the text.
    void applyHpChange(long long delta);
    // Shows a picture from a table as the portrait when its name is a plain relative name.
    void setTablePortrait(const std::string& file);

    engine::extension::CCScale9Sprite* m_pHPbar = nullptr;
    engine::CCNode* m_pHitEffectPos = nullptr;
    engine::CCNode* m_pHitNumberPos = nullptr;
    engine::CCNode* m_pSkillNamePos = nullptr;
    engine::CCLabelTTF* m_pName = nullptr;
    engine::CCLabelTTF* m_pHPNumLabel = nullptr;
    engine::CCSprite* m_pDead = nullptr;
    engine::CCSprite* m_pEscape = nullptr;
    engine::CCSprite* m_pPortrait = nullptr;
    engine::CCLabelTTF* m_pBuffLabel = nullptr;

    // Children built on load; views, owned by the tree.
    CBattleHitAni* m_pHitAni = nullptr;
    CBattleHitNumber* m_pHitNumber = nullptr;
    CBattleCritsNum* m_pCritsNum = nullptr;
    CBattleDodgeNum* m_pDodgeNum = nullptr;
    CBattleHealNum* m_pHealNum = nullptr;
    engine::extension::CCHTMLLabel* m_pBuffLine = nullptr;
    std::string m_buffText;

    long long m_id = 0;
    std::string m_name;
    int m_level = 0;
    int m_hp = 0;
    int m_maxHp = 0;
    int m_pos = 0;
    int m_roleType = 0;
    _OBJ_STATE m_state = OBJ_STATE_NORMAL;
    std::vector<_BuffInfo> m_buffs;
};

#endif
