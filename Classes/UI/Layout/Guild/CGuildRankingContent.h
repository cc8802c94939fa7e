/*
 * Declares the ranking row: a CCB-loaded layer with five retained labels, filled only through
 * setContent. A private constructor, opened to createLayoutNode, forces every instance through
 * create() and the layout loader. The getters hand out the labels without giving up the row's own
 * reference, which the destructor releases. The selector resolver and node-loaded hooks satisfy
 * the loader's interfaces, and nothing extra is done when the node finishes loading.
 */
#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDRANKINGCONTENT_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDRANKINGCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

// Forward declarations keep the protobuf and label headers out of every file that includes this
// one.
class RankingAllianceInfo;

namespace engine {
class CCLabelTTF;
} // namespace engine

// One row of the guild ranking, page 61 ("GuildRankingContent"): the rank, the guild's id,
// level and name and its leader's name. Plain labels: names are player-written.
class CGuildRankingContent : public engine::CCLayer,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener {
public:
    static CGuildRankingContent* create();
    ~CGuildRankingContent() override;

    // The guild is read during the call and is not kept, so the row holds only the strings it was
    // given.
    void setContent(int rank, const RankingAllianceInfo& guild);
    // Overridden to return false, so touches on a row are never swallowed.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // These read-only accessors may return null when the layout did not name that label.
    engine::CCLabelTTF* getRankingLabel() const { return m_pccbRanking; }
    engine::CCLabelTTF* getIdLabel() const { return m_pccbId; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getChairmanNameLabel() const { return m_pccbChairmanName; }

private:
    // Friendship lets the shared layout factory call the private constructor.
    template <typename T>
    friend T* createLayoutNode();
    // The default constructor is private, so callers must go through create(), which builds the
    // node through the layout helper.
    CGuildRankingContent() = default;

    engine::CCLabelTTF* m_pccbRanking = nullptr;      // retained
    engine::CCLabelTTF* m_pccbId = nullptr;           // retained
    engine::CCLabelTTF* m_pccbLevel = nullptr;        // retained
    engine::CCLabelTTF* m_pccbName = nullptr;         // retained
    engine::CCLabelTTF* m_pccbChairmanName = nullptr; // retained
};

#endif
