#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTCONTENT_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCSprite;
} // namespace engine

// One cell of the ranking chooser, page 151 ("RankingSelectListContent"): the ranking's icon,
// whose picture carries its caption, and a bubble the layout sets. Main thread only.
class CRankinglistContent : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener {
public:
    static CRankinglistContent* create();
    ~CRankinglistContent() override;

    // The icon from the sprite frame of that name.
    void setContent(const std::string& frameName);
    engine::CCSprite* getContentSprite() const { return m_pccbContent; }
    const std::string& getContentName() const { return m_strContent; }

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
    CRankinglistContent() = default;

    engine::CCSprite* m_pccbContent = nullptr;        // retained
    engine::CCSprite* m_pRankinglistBubble = nullptr; // retained
    std::string m_strContent;
};

#endif
