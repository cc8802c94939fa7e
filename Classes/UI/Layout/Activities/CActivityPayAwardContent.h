#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYAWARDCONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYPAYAWARDCONTENT_H

#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct ACTIVITY_INFOR;
namespace engine {
class CCLabelBMFont;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The cumulative-recharge panel: a row's claim button was pressed.
class CActivityPayAwardContentDelegate {
public:
    virtual ~CActivityPayAwardContentDelegate() = default;
    virtual void activityPay(int recordId) = 0;
};

// One row of the cumulative recharge, page 22 ("ActivitiesSufficientIncentivesContent"): the pay
// total that unlocks it, up to four reward icons, what is still missing and the claim button.
// The first row is the first-recharge reward. Main thread only.
class CActivityPayAwardContent : public engine::CCLayer,
                                 public engine::extension::CCBSelectorResolver,
                                 public engine::extension::CCBMemberVariableAssigner,
                                 public engine::extension::CCNodeLoaderListener,
                                 public CItemViewDelegate {
public:
    static CActivityPayAwardContent* create();
    ~CActivityPayAwardContent() override;

    void setContent(const ACTIVITY_INFOR* record, bool isFirst, bool isClaimed,
                    CActivityPayAwardContentDelegate* listener);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* icon) override;

    // The total shown as a target: "%dW" from 100000 up, else limit / 10.
    static std::string targetText(int limit);

    // What tests and the benchmark read.
    engine::extension::CCControlButton* getAwardButton() const { return m_pAwardBut; }
    engine::CCLabelBMFont* getTargetLabel() const { return m_pGoldLabel; }
    engine::CCNode* getGoldNeed() const { return m_pGoldNeed; }
    engine::CCNode* getSlot(int i) const { return m_pccbContent[i]; }
    engine::CCSprite* getFirstMark() const { return m_pccbFirCharge; }
    engine::CCNode* getCumulativeMark() const { return m_pLeiji; }
    int getRecordId() const { return m_nRecordId; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityPayAwardContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    CActivityPayAwardContentDelegate* m_pListener = nullptr;
    engine::CCNode* m_pccbContent[4] = {};                     // retained
    engine::CCSprite* m_pccbFirCharge = nullptr;               // retained
    engine::CCNode* m_pGoldNeed = nullptr;                     // retained
    engine::CCNode* m_pLeiji = nullptr;                        // retained
    engine::CCNode* m_pGoldContent = nullptr;                  // retained
    engine::extension::CCControlButton* m_pAwardBut = nullptr; // retained
    int m_nRecordId = 0;
    engine::CCLabelBMFont* m_pGoldLabel = nullptr; // a child of m_pGoldContent
};

#endif
