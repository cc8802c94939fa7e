#ifndef CLASSES_UI_LAYOUT_FORGE_CEQUIPMENTREFINEMENTPOPUP_H
#define CLASSES_UI_LAYOUT_FORGE_CEQUIPMENTREFINEMENTPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Forge/CEquipmentnone.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Equip.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CTextOverLapped;

// The smelting popup, page 119 ("EquipmentRefinementPopUp"): up to six bag pieces melted at once
// into chips and strengthening essence (60025). On opening and after every smelt it fills its
// free slots with the weakest eligible pieces; the chooser (page 129) adds and removes pieces, a
// tap on a slot's icon removes that one. A set holding an orange piece asks first. It leads to
// the forging popup and carries steps 1000 to 1009 of the refine guide. Main thread only.
class CEquipmentRefinementPopUp : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener,
                                  public CNetworkDataDelegate,
                                  public CItemViewDelegate,
                                  public CEquipmentnone_Callback,
                                  public CNotificationDelegate,
                                  public CMessageBoxDelegate,
                                  public CCCBDelegate {
public:
    static constexpr int kSmeltRequest = 60025;
    static constexpr int kSmeltReply = 60026;
    static constexpr int kTouchPriority = -229;
    static constexpr int kButtonPriority = -230;
    static constexpr int kHelpTopic = 11;
    static constexpr int kSlotCount = 6;
    static constexpr int kCellTag = 100;
    static constexpr int kOrangeQuality = 5;
    // A piece this many levels above the player is called out.
    static constexpr int kAdvancedGap = 10;

    static CEquipmentRefinementPopUp* create();
    ~CEquipmentRefinementPopUp() override;

    // `data` points to the candidate ids (a vector of 64-bit ids).
    void importData(void* data) override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onGetEquiment(engine::CCObject* sender, unsigned int event);
    void onChoose(engine::CCObject* sender, unsigned int event);
    void onFirement(engine::CCObject* sender, unsigned int event);
    void onAutoChoose(engine::CCObject* sender, unsigned int event);

    void onChooseById(long long equipId, bool chosen) override;
    void onUpdate() override;
    void onClickItemViewCallBack(CItemView* cell) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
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

    // The bag pieces that may be smelted, in bag order: not artifacts, no inlaid gem, a known row.
    static std::vector<int64_t> eligiblePieces();
    // The lines of a smelt reply, queued on `texts`; answers whether any was added.
    static bool addSmeltLines(CTextOverLapped* texts, const SmeltEquipRet& reply);

    // What tests read.
    const std::vector<long long>& chosenList() const { return m_chosenList; }
    const std::vector<int64_t>& candidates() const { return m_candidates; }
    unsigned long getConfirmDialogId() const { return m_confirmDialogId; }
    // The icon in slot `slot` (1 to 6), or null.
    CItemView* slotCell(int slot) const;
    engine::CCNode* getSlots() const { return m_equipView; }
    engine::extension::CCControlButton* getRefineButton() const { return m_ccbBtnRefine; }
    engine::extension::CCControlButton* getBuildButton() const { return m_ccbBtnBuild; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }

private:
    CEquipmentRefinementPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _refineEquipList(long long equipId);
    void _onAutoChoose();
    void _equipmentView();
    void _clearSlot(int slot);
    void _recoverView();
    void _onFirement();
    void _refineEquipSure();
    void _showRewardFromSmelt(const SmeltEquipRet& reply);
    void _checkGuide(int arg);
    void _pointAt(engine::CCNode* button);
    void _openForging();
    void _close();

    std::map<long long, long long> m_chosenSet;
    std::vector<long long> m_chosenList;
    std::vector<EquipChipInfo> m_chips;
    std::vector<int64_t> m_candidates;
    unsigned long m_confirmDialogId = 0;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_layerView = nullptr;
    engine::CCNode* m_equipView = nullptr;
    engine::extension::CCControlButton* m_ccbBtnRefine = nullptr;
    engine::extension::CCControlButton* m_ccbBtnBuild = nullptr;
};

#endif
