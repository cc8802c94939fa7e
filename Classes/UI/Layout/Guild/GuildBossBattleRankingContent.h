/*
 * Declares the row node for the boss ranking table: a CCLayer that serves as the CCB loader's
 * selector resolver, member assigner and load listener for its own layout, holding four retained
 * labels. Only createLayoutNode can construct it, and setContent is how a caller puts one ranking
 * entry into it.
 */
#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDBOSSBATTLERANKINGCONTENT_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDBOSSBATTLERANKINGCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

// Only declared, as setContent takes it by reference and just the .cpp needs the protobuf header.
class AllianceBossRankItem;

namespace engine {
class CCLabelTTF;
} // namespace engine

// One row of the guild boss ranking, page 71 ("GuildBossRankingContent"): a member's level,
// name, damage and share of the damage.
class CGuildBossBattleRankingContent : public engine::CCLayer,
                                       public engine::extension::CCBSelectorResolver,
                                       public engine::extension::CCBMemberVariableAssigner,
                                       public engine::extension::CCNodeLoaderListener {
public:
    static CGuildBossBattleRankingContent* create();
    ~CGuildBossBattleRankingContent() override;

    void setContent(const AllianceBossRankItem& item);
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The getters return the bound labels, which stay null until the loader binds them.
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getHurtLabel() const { return m_pccbHurtValue; }
    engine::CCLabelTTF* getPercentLabel() const { return m_pccbPercent; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildBossBattleRankingContent() = default;

    engine::CCLabelTTF* m_pccbLevel = nullptr;     // retained
    engine::CCLabelTTF* m_pccbName = nullptr;      // retained
    engine::CCLabelTTF* m_pccbHurtValue = nullptr; // retained
    engine::CCLabelTTF* m_pccbPercent = nullptr;   // retained
};

#endif
