#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYVIPCONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYVIPCONTENT_H

#include "Activities/ActivityCommon.h"
#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <vector>

struct ACTIVITY_INFOR;
namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
} // namespace engine

// One row of the VIP welfare, page 26 ("ActivitiesVIPWelfareContent"): the VIP level the reward
// belongs to and up to ten rewards, each a picture with name and count or an equipment icon that
// opens its card. Main thread only.
class CActivityVIPContent : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener,
                            public CItemViewDelegate {
public:
    static constexpr int kSlots = 10;

    static CActivityVIPContent* create();
    ~CActivityVIPContent() override;

    void setContent(const ACTIVITY_INFOR* record);
    void onClickItemViewCallBack(CItemView* icon) override;

    // What tests and the benchmark read.
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLabel; }
    RewardSlot getSlot(int i) { return _slotMembers().at(i); }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityVIPContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _createVIP();
    RewardSlotMembers _slotMembers();

    engine::CCNode* m_pccbPosVIP = nullptr;              // retained
    engine::CCNode* m_pccbContent[kSlots] = {};          // retained
    engine::CCNode* m_pccbViewContent[kSlots] = {};      // retained
    engine::CCNode* m_pccbItemNode[kSlots] = {};         // retained
    engine::CCSprite* m_pccbContentSprite[kSlots] = {};  // retained
    engine::CCLabelTTF* m_pccbContentDec[kSlots] = {};   // retained
    engine::CCLabelTTF* m_pccbContentCount[kSlots] = {}; // retained
    engine::CCLabelBMFont* m_pVipLabel = nullptr;        // a child of m_pccbPosVIP
};

#endif
