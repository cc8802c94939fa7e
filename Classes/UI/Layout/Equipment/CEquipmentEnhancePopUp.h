#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTENHANCEPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTENHANCEPOPUP_H

#include "CCBFactory.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct EQUIPMENT;
class EquipInfo;
class CItemView;

// Told of each strength level the popup's piece gained. Not owned by the popup.
class CEquipmentEnhancePopUp_Callback {
public:
    virtual ~CEquipmentEnhancePopUp_Callback() = default;
    virtual void onStrengById(long long /*equipId*/, int /*maxValue*/, int /*minValue*/) {}
};

// The strengthening popup, page 125 ("EquipmentEnhancePopUp"): one owned piece, what its next
// strength level adds and costs in coins and essence, and the button that asks for it (60011).
// Costs the player cannot pay turn their line red and disable the button until the popup is
// opened again; strength stops at 17. The popup keeps the piece's id and reads the store at
// each use. Main thread only.
class CEquipmentEnhancePopUp : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener,
                               public CCCBDelegate,
                               public CNetworkDataDelegate,
                               public CNotificationDelegate {
public:
    static constexpr int kStrengthenRequest = 60011;
    static constexpr int kStrengthenReply = 60012;
    static constexpr int kTouchPriority = -235;
    static constexpr int kButtonPriority = -236;
    static constexpr int kHelpTopic = 13;
    static constexpr int kMaxStrength = 17;
    static constexpr int kEssenceType = 6;
    // The highest-level mark's pulse.
    static constexpr int kPulseTag = 17;
    // Children by tag: the icon holder (the cell goes in as kCellTag) and the information panel
    // (name 1, score 2, attribute list container 10).
    static constexpr int kIconHolderTag = 4;
    static constexpr int kCellTag = 10;
    static constexpr int kInfoPanelTag = 5;
    static constexpr int kNameTag = 1;
    static constexpr int kScoreTag = 2;
    static constexpr int kListTag = 10;

    CEquipmentEnhancePopUp() = default;
    static CEquipmentEnhancePopUp* create();
    ~CEquipmentEnhancePopUp() override;

    // The next level's costs for `piece` with the props-changed `flag` (0 or 1): 0 without a
    // piece or row.
    static float partRate(int part);
    static int coinCost(const EquipInfo* piece, const EQUIPMENT* row);
    static int essenceCost(const EquipInfo* piece, const EQUIPMENT* row, int flag);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the piece's 64-bit id.
    void importData(void* data) override;
    void setCallback(CEquipmentEnhancePopUp_Callback* callback) { m_pCallback = callback; }

    void onStrengthen(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getEquipId() const { return m_equipId; }
    int getPropsChangedFlag() const { return m_propsChanged; }
    engine::CCLabelTTF* getCoinLabel() const { return m_pccbConsumeCoin; }
    engine::CCLabelTTF* getEssenceLabel() const { return m_pccbConsumeJinghua; }
    engine::CCLabelTTF* getGainLabel() const { return m_consumeMainAttr; }
    engine::CCLabelTTF* getMainAttrLabel() const { return m_mainAttr; }
    engine::CCLabelTTF* getPartLabel() const { return m_equipName; }
    engine::CCLabelTTF* getTypeLabel() const { return m_equipType; }
    engine::CCLabelTTF* getHighestMark() const { return m_strengthHightest; }
    engine::extension::CCControlButton* getButton() const { return m_streng_but; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    CItemView* getCell();

private:
    void _refresh();
    void _initComponent();
    void _initEquipView();
    void _strengthJH();
    void _initStrengthPreview();
    void _changeMainAttr(int minValue, int maxValue, bool useGiven);
    void _showCap();
    void _close();

    long long m_equipId = 0;
    CEquipmentEnhancePopUp_Callback* m_pCallback = nullptr;
    // 1 from the first props event while open: the essence line then counts one level more.
    int m_propsChanged = 0;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_pccbConsumeCoin = nullptr;
    engine::CCLabelTTF* m_consumeMainAttr = nullptr;
    engine::CCLabelTTF* m_pccbConsumeJinghua = nullptr;
    engine::extension::CCControlButton* m_streng_but = nullptr;
    engine::CCLabelTTF* m_mainAttr = nullptr;
    engine::CCLabelTTF* m_equipName = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
    engine::CCLabelTTF* m_strengthHightest = nullptr;
};

#endif
