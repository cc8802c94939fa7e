#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYFESTIVALCONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYFESTIVALCONTENT_H

#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct FESTIVALREWARD;
namespace engine {
class CCLabelBMFont;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The festival panel: a row's claim button was pressed.
class CActivityFestivalContentDelegate {
public:
    virtual ~CActivityFestivalContentDelegate() = default;
    virtual void activityFestival(int rewardId) = 0;
};

// One reward row of the festival, page 28 ("ActivityFestivalContent"): the threshold, what is
// still missing of it, up to four reward icons and the claim button. Main thread only.
class CActivityFestivalContent : public engine::CCLayer,
                                 public engine::extension::CCBSelectorResolver,
                                 public engine::extension::CCBMemberVariableAssigner,
                                 public engine::extension::CCNodeLoaderListener,
                                 public CItemViewDelegate {
public:
    // Icons take touches ahead of the reward table's -230.
    static constexpr int kIconPriority = -231;

    static CActivityFestivalContent* create();
    ~CActivityFestivalContent() override;

    void onEnter() override;
    void setContent(const FESTIVALREWARD* record, long long addAmount, bool got,
                    CActivityFestivalContentDelegate* delegate);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* icon) override;

    // What tests and the benchmark read.
    engine::extension::CCControlButton* getAwardButton() const { return m_pAwardBut; }
    engine::CCLabelBMFont* getGoldLabel() const { return m_pGoldLabel; }
    engine::CCNode* getGoldNeed() const { return m_pccbGoldNeed; }
    engine::CCNode* getSlot(int i) const { return m_pccbContent[i]; }
    int getRewardInforId() const { return m_nRewardInforId; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityFestivalContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    CActivityFestivalContentDelegate* m_pDelegate = nullptr;
    engine::CCNode* m_pccbGoldContent = nullptr;               // retained
    engine::CCNode* m_pccbGoldNeed = nullptr;                  // retained
    engine::CCNode* m_pccbContent[4] = {};                     // retained
    engine::extension::CCControlButton* m_pAwardBut = nullptr; // retained
    engine::CCLabelBMFont* m_pGoldLabel = nullptr;             // a child of m_pccbGoldContent
    int m_nRewardInforId = 0;
};

#endif
