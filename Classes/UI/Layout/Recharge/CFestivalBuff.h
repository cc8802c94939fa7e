#ifndef CLASSES_UI_LAYOUT_RECHARGE_CFESTIVALBUFF_H
#define CLASSES_UI_LAYOUT_RECHARGE_CFESTIVALBUFF_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCSprite;
} // namespace engine

// The home page's festival bonus panel, page 140 ("ui-butten"): the buff picture of the open
// festivals as a title and the icons of their one or two bonus kinds. The main frame builds it
// and fills it once; it sends nothing and hears nothing. Main thread only.
class CFestivalBuff : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener {
public:
    // Ids from here up are other timed events (the lucky wheel), not festivals.
    static constexpr int kFirstEventId = 10000;

    static CFestivalBuff* create();
    ~CFestivalBuff() override;

    void onEnter() override;
    void onExit() override;

    // Fills the panel from the player's festival list; shows groups, never hides one.
    void setContent();

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCSprite* getTitle() const { return m_pccbFestivalTitle; }
    engine::CCNode* getContent1Group() const { return m_pccbFestivalContent1; }
    engine::CCNode* getContent2Group() const { return m_pccbFestivalContent2; }
    engine::CCSprite* getContent1() const { return m_pccbContent1; }
    engine::CCSprite* getContent2() const { return m_pccbContent2; }
    engine::CCSprite* getContent3() const { return m_pccbContent3; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CFestivalBuff() = default;

    engine::CCSprite* m_pccbFestivalTitle = nullptr;  // retained
    engine::CCNode* m_pccbFestivalContent1 = nullptr; // retained
    engine::CCNode* m_pccbFestivalContent2 = nullptr; // retained
    engine::CCSprite* m_pccbContent1 = nullptr;       // retained
    engine::CCSprite* m_pccbContent2 = nullptr;       // retained
    engine::CCSprite* m_pccbContent3 = nullptr;       // retained
};

#endif
