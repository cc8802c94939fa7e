#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTGOBBLEUPPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTGOBBLEUPPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CEquipmentAritfactPopUp.h"
#include "Equipment/CItemView.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Equip.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCProgressTimer;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct EQUIPMENT;

// Told of the artifact's new state after each devour. Not owned by the popup.
class CEquipmentGobbleUpPopUp_Callback {
public:
    virtual ~CEquipmentGobbleUpPopUp_Callback() = default;
    virtual void onUpdata(EquipInfo /*piece*/) {}
};

// The artifact devour popup, page 130 ("EquipmentGobbleUpPopUp"): one artifact, its star level
// and star experience (a bar and "%d/%d"), the coins one devour costs, and six slots for the bag
// artifacts it is to eat, filled through the artifact chooser or automatically (the last of the
// bag's artifacts first). A devour (60023) removes the eaten pieces and stores the artifact the
// server returns. The popup keeps ids, never records: the store may drop a piece any time, and a
// chosen piece that left it is dropped from the choice. Main thread only.
class CEquipmentGobbleUpPopUp : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CCCBDelegate,
                                public CItemViewDelegate,
                                public CNetworkDataDelegate,
                                public CEquipmentAritfactPopUp_Callback,
                                public CNotificationDelegate {
public:
    static constexpr int kDevourRequest = 60023;
    static constexpr int kDevourReply = 60024;
    static constexpr int kTouchPriority = -236;
    static constexpr int kButtonPriority = -237;
    static constexpr int kHelpTopic = 15;
    static constexpr int kMaxStarLevel = 15;
    static constexpr int kSlots = 6;
    // Children by tag: the artifact's holder, the slots' holder (slots 1 to 6), the bar; in a
    // holder or slot the placeholders 1 and 2 and the icon cell.
    static constexpr int kArtifactHolderTag = 3;
    static constexpr int kSlotsTag = 2;
    static constexpr int kBarTag = 10086;
    static constexpr int kCellTag = 3;

    static CEquipmentGobbleUpPopUp* create();
    ~CEquipmentGobbleUpPopUp() override;

    // Coins for one devour of `piece`: 500 × star level × row level, 0 from star 15 on and
    // without a piece or row.
    static int devourCost(const EquipInfo* piece, const EQUIPMENT* row);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the artifact's 64-bit id.
    void importData(void* data) override;
    void setCallback(CEquipmentGobbleUpPopUp_Callback* callback) { m_pCallback = callback; }

    void onChoose(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);
    void onmyView(engine::CCObject* sender, unsigned int event);
    void onOk(engine::CCObject* sender, unsigned int event);
    void onAutoGoble(engine::CCObject* sender, unsigned int event);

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
    const std::vector<long long>& getChosenList() const { return m_chosenList; }
    const std::map<long long, long long>& getChosenSet() const { return m_chosen; }
    const std::vector<long long>& getArtifactList() const { return m_artifacts; }
    engine::CCLabelTTF* getLevelLabel() const { return m_lv; }
    engine::CCLabelTTF* getExpLabel() const { return m_exp; }
    engine::CCLabelTTF* getCoinLabel() const { return m_gold; }
    engine::CCLabelTTF* getMaxLevelLabel() const { return m_goldLv; }
    engine::extension::CCControlButton* getButton() const { return m_goldUpBut; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::CCProgressTimer* getBar();
    // Slot 1 to 6, or null.
    engine::CCNode* getSlot(int slot);
    // The icon cell in slot 1 to 6, or null.
    CItemView* slotCell(int slot);

private:
    CEquipmentGobbleUpPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _initEquipView();
    void _initTextView(int starLevel, int starExp);
    void _goldLvHighest();
    void _clearSlot(engine::CCNode* slot);
    void _clearSlots();
    void equipmentView();
    // Drops chosen pieces that left the equipment store; true when any did.
    bool _dropVanished();
    void _close();

    CEquipmentGobbleUpPopUp_Callback* m_pCallback = nullptr;
    long long m_equipId = 0;
    std::map<long long, long long> m_chosen;
    std::vector<long long> m_chosenList;
    std::vector<long long> m_artifacts;
    // The chooser this popup opened, retained so that its reports can be cut off when the popup
    // leaves first.
    CEquipmentAritfactPopUp* m_pChooser = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::extension::CCScale9Sprite* m_timerBg = nullptr;
    engine::CCLabelTTF* m_lv = nullptr;
    engine::CCLabelTTF* m_exp = nullptr;
    engine::CCLabelTTF* m_gold = nullptr;
    engine::CCLabelTTF* m_goldLv = nullptr;
    engine::extension::CCControlButton* m_goldUpBut = nullptr;
    engine::CCSprite* m_timer = nullptr;
};

#endif
