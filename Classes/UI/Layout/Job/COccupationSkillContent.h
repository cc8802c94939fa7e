#ifndef CLASSES_UI_LAYOUT_JOB_COCCUPATIONSKILLCONTENT_H
#define CLASSES_UI_LAYOUT_JOB_COCCUPATIONSKILLCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCLabelTTF;
} // namespace engine

struct Skill_Info;

// One job skill as a card, page 88 ("OccupationSkillContent"): icon, name, active or passive,
// the job level that teaches it or the learnt mark, and its description. The row of the job skill
// popup and the detail card of the skill strip. It never registers for touches. Main thread only.
class COccupationSkillContent : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kIconHolderTag = 1;
    static constexpr int kIconTag = 3;
    static constexpr int kActiveType = 1;

    static COccupationSkillContent* create();
    ~COccupationSkillContent() override;

    // Only the node's entry: a card takes no touches.
    void onEnter() override;

    // The learnt mark and the level line are only ever shown, never hidden again.
    void setInfo(int job, const Skill_Info& skill, int point);

    engine::CCLabelTTF* getNameLabel() const { return m_skillName; }
    engine::CCLabelTTF* getLevelLabel() const { return m_LvLimit; }
    engine::CCLabelTTF* getContentLabel() const { return m_skillContent; }
    engine::CCLabelTTF* getStudyLabel() const { return m_study; }
    engine::CCLabelTTF* getTypeLabel() const { return m_skillType; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    COccupationSkillContent() = default;

    void _icon(const Skill_Info& skill);

    // Layout members, each retained.
    engine::CCLabelTTF* m_skillName = nullptr;
    engine::CCLabelTTF* m_LvLimit = nullptr;
    engine::CCLabelTTF* m_skillContent = nullptr;
    engine::CCLabelTTF* m_study = nullptr;
    engine::CCLabelTTF* m_skillType = nullptr;
};

#endif
