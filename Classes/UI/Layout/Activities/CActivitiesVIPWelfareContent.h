#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESVIPWELFARECONTENT_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITIESVIPWELFARECONTENT_H

#include "Activities/ActivityCommon.h"
#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

struct ACTIVITY_INFOR;
namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The VIP packages panel: a row's buy button was pressed with enough diamonds.
class CActivitiesVIPWelfareContentDelegate {
public:
    virtual ~CActivitiesVIPWelfareContentDelegate() = default;
    virtual void activityVIPGrow(int recordId) = 0;
};

// One VIP package, page 33 ("ActivitiesVIPPackageContent"): the VIP level it needs, up to eight
// rewards, its price in diamonds and the buy button. Main thread only.
class CActivitiesVIPWelfareContent : public engine::CCLayer,
                                     public engine::extension::CCBSelectorResolver,
                                     public engine::extension::CCBMemberVariableAssigner,
                                     public engine::extension::CCNodeLoaderListener,
                                     public CItemViewDelegate {
public:
    static constexpr int kSlots = 8;
    static constexpr float kToastSeconds = 0.5f;

    static CActivitiesVIPWelfareContent* create();
    ~CActivitiesVIPWelfareContent() override;

    // The price line: only a number from the tables goes into the markup.
    static std::string priceMarkup(int price);

    void setContent(const ACTIVITY_INFOR* record, bool bought, CActivitiesVIPWelfareContentDelegate* listener);
    void onBuyBut(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* icon) override;

    // What tests and the benchmark read.
    engine::extension::CCControlButton* getBuyButton() const { return m_pccbBuyBut; }
    engine::CCNode* getGoldNeed() const { return m_pccbGoldNeed; }
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLabel; }
    RewardSlot getSlot(int i) { return _slotMembers().at(i); }
    int getRecordId() const { return m_nRecordId; }
    int getPrice() const { return m_nPrice; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivitiesVIPWelfareContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _createVIP();
    RewardSlotMembers _slotMembers();

    CActivitiesVIPWelfareContentDelegate* m_pListener = nullptr;
    engine::CCNode* m_pccbPosVIP = nullptr;                     // retained
    engine::CCNode* m_pccbGoldNeed = nullptr;                   // retained
    engine::extension::CCControlButton* m_pccbBuyBut = nullptr; // retained
    engine::CCNode* m_pccbContent[kSlots] = {};                 // retained
    engine::CCNode* m_pccbViewContent[kSlots] = {};             // retained
    engine::CCNode* m_pccbItemNode[kSlots] = {};                // retained
    engine::CCSprite* m_pccbContentSprite[kSlots] = {};         // retained
    engine::CCLabelTTF* m_pccbContentDec[kSlots] = {};          // retained
    engine::CCLabelTTF* m_pccbContentCount[kSlots] = {};        // retained
    engine::CCLabelBMFont* m_pVipLabel = nullptr;               // a child of m_pccbPosVIP
    int m_nRecordId = 0;
    int m_nPrice = 0;
};

#endif
