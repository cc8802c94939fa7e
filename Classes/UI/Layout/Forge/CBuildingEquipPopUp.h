#ifndef CLASSES_UI_LAYOUT_FORGE_CBUILDINGEQUIPPOPUP_H
#define CLASSES_UI_LAYOUT_FORGE_CBUILDINGEQUIPPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Equip.pb.h"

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
class CCScrollView;
} // namespace extension
} // namespace engine

struct EQUIPMENT;

// The forging popup, page 133 ("BuildingEquipPopUp"): the server offers one equipment design per
// slot (60027/60028); the player picks one, sees its icon, type, attributes and chip costs next
// to the chips owned, and forges it (60031/60032). Refreshes (60029/60030) are free a few times
// a day, then cost diamonds; from level 30 a super refresh always yields suit designs. The
// client checks only the chips it knows and the level; the server charges. It carries steps
// 1008 and 1011 of the refine guide. Invisible until the first offers arrive. Main thread only.
class CBuildingEquipPopUp : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener,
                            public CCCBDelegate,
                            public CNetworkDataDelegate,
                            public CMessageBoxDelegate,
                            public CItemViewDelegate,
                            public CNotificationDelegate {
public:
    static constexpr int kShowRequest = 60027;
    static constexpr int kShowReply = 60028;
    static constexpr int kRefreshRequest = 60029;
    static constexpr int kRefreshReply = 60030;
    static constexpr int kForgeRequest = 60031;
    static constexpr int kForgeReply = 60032;
    static constexpr int kTouchPriority = -231;
    static constexpr int kButtonPriority = -232;
    static constexpr int kScrollPriority = -235;
    static constexpr int kHelpTopic = 21;
    static constexpr int kSuperRefreshLevel = 30;
    static constexpr int kCommonRefresh = 1;
    static constexpr int kSuitRefresh = 2;
    static constexpr int kChipType = 11;
    // Chip kinds by child type, and the indices of the owned and needed counts.
    enum ChipKind { kCommon = 0, kHigher = 1, kSuit = 2, kSuper = 3, kChipKinds = 4 };
    // Children by tag: the icon holder (1), the title panel (2: name 1, score 2), the reference
    // of the first scroll place (11); cells go into holders as 100.
    static constexpr int kIconHolderTag = 1;
    static constexpr int kTitlePanelTag = 2;
    static constexpr int kNameTag = 1;
    static constexpr int kScoreTag = 2;
    static constexpr int kScrollReferenceTag = 11;
    static constexpr int kCellTag = 100;
    static constexpr int kTextHolderTag = 1;

    static CBuildingEquipPopUp* create();
    ~CBuildingEquipPopUp() override;

    // Null changes nothing; the value 1 (the coupon draw's prize list) keeps the guide's
    // dialogue away; any other pointer allows it.
    void importData(void* data) override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onUpdataEquip(engine::CCObject* sender, unsigned int event);
    void onSuperUpdateEquip(engine::CCObject* sender, unsigned int event);
    void onBuikld(engine::CCObject* sender, unsigned int event);
    void onHelp(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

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

    // The attribute markup of `design` with its row `row`.
    static std::string designMarkup(const SmeltEquipInfo& design, const EQUIPMENT& row);
    // The toast of a forge the chips do not cover, or "" when they cover it.
    static std::string shortageText(const EQUIPMENT& row, const int (&owned)[kChipKinds],
                                    const int (&needed)[kChipKinds]);

    // What tests read.
    int getSelectedSlot() const { return m_selectedSlot; }
    const SmeltEquipInfo& getSelectedDesign() const { return m_selected; }
    const std::map<int, SmeltEquipInfo>& getOffers() const { return m_offers; }
    int getFreeRefreshes() const { return m_freeRefreshes; }
    bool getGuideFlag() const { return m_guideFlag; }
    unsigned long getRefreshDialogId() const { return m_refreshDialogId; }
    unsigned long getForgeDialogId() const { return m_forgeDialogId; }
    engine::CCLabelTTF* conditionLabel(int line) const;
    engine::CCLabelTTF* getTimesLabel() const { return m_timesttf; }
    engine::CCLabelTTF* getTypeLabel() const { return m_equipType; }
    engine::extension::CCScrollView* getScrollView() const { return m_ScrollView; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::extension::CCControlButton* getBuildButton() const { return m_nBtnBuild; }
    // The icon of the selected design, or of slot `slot` (0-based), or null.
    CItemView* designCell();
    CItemView* slotCell(int slot) const;

private:
    CBuildingEquipPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    const EQUIPMENT* _selectedRow() const;
    void _takeOffers(int times, const google::protobuf::RepeatedPtrField<SmeltEquipInfo>& offers);
    void _redraw();
    void _initComponent();
    void _clearComponent();
    void _initAttrView();
    void _initItemsView();
    void _sendForge();
    void _checkGuide();
    void _close();

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_timesttf = nullptr;
    engine::CCLabelTTF* m_condition = nullptr;
    engine::CCLabelTTF* m_condition02 = nullptr;
    engine::CCLabelTTF* m_condition03 = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
    engine::CCNode* m_secAttrNode = nullptr;
    engine::extension::CCControlButton* m_nSuperFresh = nullptr;
    engine::extension::CCControlButton* m_nBtnBuild = nullptr;
    engine::CCNode* m_nEquipment = nullptr;
    engine::extension::CCScrollView* m_ScrollView = nullptr;
    engine::CCNode* m_nodeContainer = nullptr;

    // A copy of the offer in the selected slot; base id 0 while nothing is selected.
    SmeltEquipInfo m_selected;
    int m_owned[kChipKinds] = {0, 0, 0, 0};
    int m_needed[kChipKinds] = {0, 0, 0, 0};
    int m_freeRefreshes = 0;
    int m_selectedSlot = 0;
    bool m_guideFlag = true;
    unsigned long m_refreshDialogId = 0;
    unsigned long m_forgeDialogId = 0;
    std::map<int, SmeltEquipInfo> m_offers;
    SmeltReflush m_pendingRefresh;
};

#endif
