#ifndef CLASSES_UI_LAYOUT_MERCENARY_CSKILLCONTENT_H
#define CLASSES_UI_LAYOUT_MERCENARY_CSKILLCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct Skill_Info;

// Told each time the player toggles a skill row's tick. Not owned by the row: the list that sets
// it outlives its rows.
class CSkillContent_Callback {
public:
    virtual ~CSkillContent_Callback() = default;
    // `chosen` is the tick's new state.
    virtual void onChooseById(long long skillId, int row, bool chosen) = 0;
};

// One learnt skill as a row of the skill popup's list, page 89 ("SkillContent"): the skill's
// icon, name and description, one rich line (active or passive, the job, the level at which it
// opens) and the tick that puts the skill into the set being edited. The row itself takes no
// touches; its tick answers before the list. Main thread only.
class CSkillContent : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kButtonPriority = -231;
    static constexpr int kIconHolderTag = 2;
    static constexpr int kIconCellTag = 100;
    static constexpr int kPassiveType = 2;

    static CSkillContent* create();
    ~CSkillContent() override;

    // Only the plain node's entry: the row never registers for touches.
    void onEnter() override;

    void setCallback(CSkillContent_Callback* callback) { m_pCallback = callback; }
    // A disabled row keeps its tick as it was.
    void setButtonView(bool enabled, bool chosen);
    // A base id without a display row leaves the row empty.
    void setInfo(long long skillId, int baseId, int row);

    // The rich line of a display row, as the row lays it out.
    static std::string levelLineMarkup(const Skill_Info& skill);

    void onChoose(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getSkillId() const { return m_skillId; }
    int getRow() const { return m_row; }
    bool isChosen() const { return m_bChosen; }
    const std::string& getMarkup() const { return m_markup; }
    engine::extension::CCControlButton* getChooseButton() const { return m_choose_but; }
    engine::CCSprite* getTick() const { return m_choose; }
    engine::CCLabelTTF* getNameLabel() const { return m_skillName; }
    engine::CCLabelTTF* getDetailLabel() const { return m_detailed; }
    engine::CCNode* getLevelLine() const { return m_LvLimit; }
    engine::extension::CCScale9Sprite* getActiveBackground() const { return m_skillFri; }
    engine::extension::CCScale9Sprite* getPassiveBackground() const { return m_skillSec; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CSkillContent() = default;

    void _icon(const Skill_Info& skill);

    CSkillContent_Callback* m_pCallback = nullptr;
    long long m_skillId = 0;
    int m_row = 0;
    bool m_bChosen = false;
    std::string m_markup;

    // Layout members, each retained.
    engine::extension::CCControlButton* m_choose_but = nullptr;
    engine::CCSprite* m_choose = nullptr;
    engine::CCLabelTTF* m_skillName = nullptr;
    engine::CCNode* m_LvLimit = nullptr;
    engine::CCLabelTTF* m_detailed = nullptr;
    engine::extension::CCScale9Sprite* m_skillFri = nullptr;
    engine::extension::CCScale9Sprite* m_skillSec = nullptr;
};

#endif
