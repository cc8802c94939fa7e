#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDRECOMMENDCONTENT_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDRECOMMENDCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

class AllianceInfo;

namespace engine {
class CCLabelTTF;
} // namespace engine

// Told when a row's join button is pressed. Not owned by the row: the list that builds its rows
// outlives them.
class CGuildRecommendContentDelegate {
public:
    virtual ~CGuildRecommendContentDelegate() = default;
    virtual void onJoinGuild(long long allianceId) = 0;
};

// One guild of the recommendation list, page 57 ("GuildRecommendContent"): its level, name and
// member count, and the join button, which hands the guild's id to the list. Main thread only.
class CGuildRecommendContent : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener {
public:
    static CGuildRecommendContent* create();
    ~CGuildRecommendContent() override;

    void setContent(CGuildRecommendContentDelegate* delegate, const AllianceInfo& guild);
    void _onClickJoin(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getPeopleCountLabel() const { return m_pccbPeopleCount; }
    long long getAllianceId() const { return m_allianceId; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildRecommendContent() = default;

    engine::CCLabelTTF* m_pccbLevel = nullptr;       // retained
    engine::CCLabelTTF* m_pccbName = nullptr;        // retained
    engine::CCLabelTTF* m_pccbPeopleCount = nullptr; // retained
    long long m_allianceId = 0;
    CGuildRecommendContentDelegate* m_delegate = nullptr;
};

#endif
