#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTCAMEOINCRUSTATIONPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTCAMEOINCRUSTATIONPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentInheritPopUp.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CGemInlay.h"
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
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCScale9Sprite;
class CCScrollView;
} // namespace extension
} // namespace engine

struct EQUIPMENT;

// The equipment detail sheet: a piece's score, main attribute, secondary attributes in its
// quality's colour, artifact star and bonus, suit rows and gem rows as rich-text markup, laid out
// in a scroll view over a row of small gem icons. The detail popup writes it when it opens and
// after every change of its piece. Table texts enter the markup as they are (markup by design);
// nothing player-written does. Main thread only.

// One line of a sheet: a row of one left-aligned cell `height` high holding `text` in that font
// face and colour.
void appendSheetRow(std::string& html, int height, const char* face, const std::string& colour,
                    const std::string& text);

// The markup of `piece`. `viewedPlayerId` is whose piece it is: for anyone but the player
// logged in, the suit rows count `viewedWorn` (that player's worn pieces by slot) instead of the
// player's own.
std::string equipmentSheetHtml(const EquipInfo& piece, long long viewedPlayerId, std::map<int, EquipInfo>& viewedWorn);

// Replaces the sheet in `view` (its container's child tag 1) by the label of `markup` over the
// gem icons of `piece`, and scrolls to its top in a view `viewHeight` high.
void equipmentSheetView(engine::extension::CCScrollView* view, const std::string& markup, const EquipInfo& piece,
                        float viewHeight);

// Told what the detail popup did to its piece. Not owned by the popup: the page that opens it
// outlives it. Every slot does nothing by default.
class CEquipmentCameoIncrustationPopUp_Callback {
public:
    virtual ~CEquipmentCameoIncrustationPopUp_Callback() = default;
    // After a take-off (false, the removed piece) or a wear reported by the chooser.
    virtual void onCloseLayer(bool /*wear*/, long long /*equipId*/) {}
    virtual void onRefineById(long long /*equipId*/, std::map<int, int>& /*attrs*/) {}
    virtual void onStrengById(long long /*equipId*/, int /*maxValue*/, int /*minValue*/) {}
    virtual void onInhertLayer(bool /*godly*/, const EquipInfo* /*piece*/) {}
    virtual void onGemInfo(long long /*equipId*/, int /*pos*/, int /*gemItemId*/) {}
    // The player confirmed the sale: the listener sends it.
    virtual void onSellById(long long /*equipId*/) {}
    virtual void onTextView(bool /*flag*/) {}
};

// The detail popup of one equipment piece, page 122 ("EquipmentCameoIncrustationPopUp"): its
// icon cell, part, level, name and type, the detail sheet, and for the player's own pieces the
// actions on it: sell (through the listener, after the orange and gem checks), take off
// (60009, or 60005 for a mercenary's piece), change through the chooser. The popup keeps the
// piece's id and reads the record from the equipment store at each use, so that a store
// cleared or changed meanwhile never leaves it holding a stale record; another player's piece
// (read-only) is kept as a copy. Main thread only.
class CEquipmentCameoIncrustationPopUp : public engine::CCLayer,
                                         public engine::extension::CCBSelectorResolver,
                                         public engine::extension::CCBMemberVariableAssigner,
                                         public engine::extension::CCNodeLoaderListener,
                                         public CCCBDelegate,
                                         public CItemViewDelegate,
                                         public CNetworkDataDelegate,
                                         public CEquipmentSelectPopUp_Callback,
                                         public CMessageBoxDelegate,
                                         public CNotificationDelegate,
                                         public CEquipRefinePopUp_Callback,
                                         public CEquipmentEnhancePopUp_Callback,
                                         public CEquipmentGobbleUpPopUp_Callback,
                                         public CEquipmentInheritPopUp_Callback,
                                         public CGemInlay_Callback {
public:
    static constexpr int kUnwearRequest = 60009;
    static constexpr int kUnwearReply = 60010;
    static constexpr int kPetUnwearRequest = 60005;
    static constexpr int kPetUnwearReply = 60006;
    static constexpr int kTouchPriority = -234;
    static constexpr int kButtonPriority = -235;
    // Children by tag.
    static constexpr int kActionAreaTag = 5;
    static constexpr int kNameLabelTag = 4;
    static constexpr int kSheetFrameTag = 11;
    static constexpr int kPlaceholderTag = 1;
    static constexpr int kPartLabelTag = 3;
    static constexpr int kIconTag = 100;
    // Buttons of the action group by tag.
    static constexpr int kDevourButton = 2;
    static constexpr int kInheritButton = 3;
    static constexpr int kGemButton = 5;
    static constexpr int kTakeOffButton = 6;
    static constexpr int kSellButton = 7;
    static constexpr int kChangeButton = 8;

    static constexpr const char* kOrangeSellText = "此装备为橙色装备，是否卖出？";
    static constexpr const char* kGemSellText = "此装备已装备宝石，请先卸下宝石";

    static CEquipmentCameoIncrustationPopUp* create();
    ~CEquipmentCameoIncrustationPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` is a const EquipInfo*: its id is kept, and a copy for a piece not in the store.
    void importData(void* data) override;
    void setCallback(CEquipmentCameoIncrustationPopUp_Callback* callback) { m_pCallback = callback; }
    void petIdData(long long petId) { m_petId = petId; }
    void setMyButtonView(bool shown) { m_bMyButtons = shown; }
    void setViewMine(bool mine) { m_bViewMine = mine; }
    void setViewPlayerInfo(long long playerId, std::map<int, EquipInfo>& worn);
    long long getPlayerId() const { return m_playerId; }

    void onClose(engine::CCObject* sender, unsigned int event);
    void onSell(engine::CCObject* sender, unsigned int event);
    void onUnsnatch(engine::CCObject* sender, unsigned int event);
    void onChange(engine::CCObject* sender, unsigned int event);
    // The forging actions: strengthen, wash, gems, devour and inheritance open their popups over
    // this one with the piece's id.
    void onStrenge(engine::CCObject* sender, unsigned int event);
    void onXiLian(engine::CCObject* sender, unsigned int event);
    void ondiamond(engine::CCObject* sender, unsigned int event);
    void onArtifactSwallow(engine::CCObject* sender, unsigned int event);
    void onArtifactInherit(engine::CCObject* sender, unsigned int event);

    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onClickItemViewCallBack(CItemView* cell) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onCloseLayer(bool wear, long long equipId) override;
    // What the forging popups report: the piece is read again, its cell and sheet redrawn, and
    // the change passed on to the listener.
    void onStrengById(long long equipId, int maxValue, int minValue) override;
    void onRefineById(long long equipId, std::map<int, int>& attrs) override;
    void onTextView() override;
    void onGemInlayValue(int pos, int gemItemId) override;
    // A devour redraws the sheet only: the listener is not told.
    void onUpdata(EquipInfo piece) override;
    void onUpdataInherit(long long equipId, bool godly) override;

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
    long long getPetId() const { return m_petId; }
    unsigned long getSellDialogId() const { return m_sellDialogId; }
    unsigned long getGemDialogId() const { return m_gemDialogId; }
    engine::CCNode* getButtons() const { return m_equipBut; }
    engine::CCNode* getEquipViewNode() const { return m_equipViewNode; }
    engine::CCLabelTTF* getEquipTypeLabel() const { return m_equipType; }
    engine::extension::CCScrollView* getScrollView() const { return m_ScrollView; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // The shown record: the store's for the player's own piece (null once it is gone), else the
    // copy.
    const EquipInfo* piece() const;

private:
    CEquipmentCameoIncrustationPopUp() = default;

    void _initComponent();
    void _contentView();
    void _equipView(const EquipInfo& piece, const EQUIPMENT& row);
    void _textViewHtml(const EquipInfo& piece);
    bool _isHasGemToSend(const EquipInfo& piece);
    void _sendSell();
    void _close();
    void _forgetChooser();
    void _forgetForges();
    void _keepBox(CMessageBox* box);
    void _closeBoxes();

    CEquipmentCameoIncrustationPopUp_Callback* m_pCallback = nullptr;
    long long m_equipId = 0;
    long long m_petId = 0;
    EquipInfo m_copy;
    bool m_bMyButtons = true;
    bool m_bViewMine = true;
    long long m_playerId = 0;
    std::map<int, EquipInfo> m_viewedWorn;
    unsigned long m_sellDialogId = 0;
    unsigned long m_gemDialogId = 0;
    // The chooser this popup opened, retained so that its report can be cut off when the
    // popup leaves first.
    CEquipmentSelectPopUp* m_pChooser = nullptr;
    // The forging popups this popup opened, retained likewise: they report to it by a raw
    // pointer and may outlive it (a re-login that finds the piece gone closes this one only).
    CEquipmentEnhancePopUp* m_pEnhance = nullptr;
    CEquipRefinePopUp* m_pRefine = nullptr;
    CGemInlay* m_pGemInlay = nullptr;
    CEquipmentGobbleUpPopUp* m_pGobbleUp = nullptr;
    CEquipmentInheritPopUp* m_pInherit = nullptr;
    // The message boxes this popup opened, retained: a box answers its delegate by a raw
    // pointer, so the boxes leave with the popup.
    std::vector<CMessageBox*> m_boxes;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_layerView = nullptr;
    engine::extension::CCScrollView* m_ScrollView = nullptr;
    engine::CCNode* m_equipViewNode = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
    engine::CCNode* m_equipBut = nullptr;
};

#endif
