#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYCONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCSprite;
} // namespace engine

// One row of the activities list, page 17 ("ActivitiesContent"): the activity's picture
// ("content") and its red dot ("monthcard_bubble"). The activities page builds a fresh one for
// every cell it fills. Main thread only.
class CActivityContent : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener {
public:
    static CActivityContent* create();
    ~CActivityContent() override;

    // Shows the sprite frame of that name; an unknown name leaves the picture as it was.
    void setContent(std::string frameName);
    void setBubbleVisible(bool visible);

    engine::CCSprite* getContent() const { return m_pccbContent; }
    engine::CCSprite* getBubble() const { return m_pActivityBubble; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    engine::CCSprite* m_pccbContent = nullptr;     // retained
    engine::CCSprite* m_pActivityBubble = nullptr; // retained
};

#endif
