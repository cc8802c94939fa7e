/*
 * Declares one growth-plan row and the one-method delegate through which the row reports a claim.
 * The page implements the delegate and passes itself to setContent, where the row keeps it as a
 * plain pointer. Rows are made through createLayoutNode, and the layout loader binds their nodes
 * into the retained members.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYGROWNPLANCONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYGROWNPLANCONTENT_H

#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct ACTIVITY_INFOR;
namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The growth-plan panel: a row's claim button was pressed.
class CActivityGrownPlanContentDelegate {
public:
    virtual ~CActivityGrownPlanContentDelegate() = default;
    // Called with the row's record id when its claim button is pressed, before any server answer.
    virtual void activityPlanGrow(int recordId) = 0;
};

// One row of the growth plan, page 24 ("ActivitiesGrowthPlanContent"): the player level that
// unlocks it, up to four reward icons and the claim button. Main thread only.
class CActivityGrownPlanContent : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener,
                                  public CItemViewDelegate {
public:
    static CActivityGrownPlanContent* create();
    ~CActivityGrownPlanContent() override;

    // Call after the layout is loaded. A null record changes only the listener.
    void setContent(const ACTIVITY_INFOR* record, bool bought, bool isClaimed,
                    CActivityGrownPlanContentDelegate* listener);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* icon) override;

    // What tests and the benchmark read.
    engine::extension::CCControlButton* getAwardButton() const { return m_pPlanGrowBut; }
    engine::CCLabelBMFont* getLevelLabel() const { return m_pLevelLabel; }
    engine::CCLabelTTF* getNeedLevel() const { return m_pccbNeedLevel; }
    // No bounds check: i must be 0 to 3.
    engine::CCNode* getSlot(int i) const { return m_pccbContent[i]; }
    int getRecordId() const { return m_nRecordId; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    // Private, so rows are made only through create; the friend declaration lets createLayoutNode
    // construct them.
    CActivityGrownPlanContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    // Not retained; set by setContent.
    CActivityGrownPlanContentDelegate* m_pListener = nullptr;
    engine::CCNode* m_pccbPosLevel = nullptr;                     // retained
    engine::CCNode* m_pccbContent[4] = {};                        // retained
    engine::CCLabelTTF* m_pccbNeedLevel = nullptr;                // retained
    engine::extension::CCControlButton* m_pPlanGrowBut = nullptr; // retained
    engine::CCLabelBMFont* m_pLevelLabel = nullptr;               // a child of m_pccbPosLevel
    // The id sent on a claim; it stays 0 until setContent gets a record.
    int m_nRecordId = 0;
};

#endif
