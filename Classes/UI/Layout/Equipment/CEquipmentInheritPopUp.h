#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTINHERITPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTINHERITPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CEquipmentAritfactPopUp.h"
#include "Equipment/CItemView.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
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

// Told once an artifact passed its godly attribute on. Not owned by the popup.
class CEquipmentInheritPopUp_Callback {
public:
    virtual ~CEquipmentInheritPopUp_Callback() = default;
    // The artifact's id, and whether it still has a godly attribute afterwards.
    virtual void onUpdataInherit(long long /*equipId*/, bool /*godly*/) {}
};

// The artifact inheritance popup, page 131 ("EquipmentInheritPopUp"): one artifact, the bonus of
// its godly attribute, the piece chosen to receive it (an orange piece of the same part without
// one, through the artifact chooser) and the coins that costs (target level × 500 × quality). An
// inheritance (60021) swaps the godly values of the two pieces in the equipment store; both
// buttons then stay off until the popup is opened again. The popup keeps ids and reads the store
// at each use. Main thread only.
class CEquipmentInheritPopUp : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener,
                               public CCCBDelegate,
                               public CItemViewDelegate,
                               public CNetworkDataDelegate,
                               public CEquipmentAritfactPopUp_Callback,
                               public CNotificationDelegate {
public:
    static constexpr int kInheritRequest = 60021;
    static constexpr int kInheritReply = 60022;
    static constexpr int kTouchPriority = -236;
    static constexpr int kButtonPriority = -237;
    static constexpr int kHelpTopic = 16;
    // Children by tag: the artifact's holder and the target's; in each the placeholders 1 and 2
    // and the icon cell.
    static constexpr int kMainHolderTag = 1;
    static constexpr int kTargetHolderTag = 2;
    static constexpr int kCellTag = 3;

    static CEquipmentInheritPopUp* create();
    ~CEquipmentInheritPopUp() override;

    // Coins to pass the attribute onto `target`: its row's level × 500 × quality; 0 without one.
    static int inheritCost(const EquipInfo* target, const EQUIPMENT* row);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the artifact's 64-bit id.
    void importData(void* data) override;
    void setCallback(CEquipmentInheritPopUp_Callback* callback) { m_pCallback = callback; }

    void onInherit(engine::CCObject* sender, unsigned int event);
    void onChoose(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);

    void onClickItemViewCallBack(CItemView* cell) override;
    void onCloseLayer(bool ticked, long long equipId) override;
    void onUpdate(long long equipId) override;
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
    long long getTargetId() const { return m_targetId; }
    const std::map<long long, long long>& getChosen() const { return m_chosen; }
    engine::CCLabelTTF* getBonusLabel() const { return m_decx; }
    engine::CCLabelTTF* getCoinLabel() const { return m_gold; }
    engine::extension::CCControlButton* getInheritButton() const { return m_InhertBut; }
    engine::extension::CCControlButton* getChooseButton() const { return m_InhertEquipBut; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // The icon cell in the artifact's (1) or the target's (2) holder, or null.
    CItemView* holderCell(int holderTag);

private:
    CEquipmentInheritPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _lookUp();
    void _initEquipView();
    void equipmentView(long long equipId);
    void _valueTextView(bool chosen);
    void _UpdataEquip();
    void _close();

    CEquipmentInheritPopUp_Callback* m_pCallback = nullptr;
    long long m_equipId = 0;
    long long m_targetId = 0;
    int m_mainHolderTag = kMainHolderTag;
    std::map<long long, long long> m_chosen;
    // The chooser this popup opened, retained so that its reports can be cut off when the popup
    // leaves first.
    CEquipmentAritfactPopUp* m_pChooser = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_decx = nullptr;
    engine::CCLabelTTF* m_gold = nullptr;
    engine::extension::CCControlButton* m_InhertBut = nullptr;
    engine::extension::CCControlButton* m_InhertEquipBut = nullptr;
};

#endif
