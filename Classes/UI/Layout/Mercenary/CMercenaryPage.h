/*
 * Declares the mercenary page layer and the roles it plays at once: it takes its widgets from a
 * layout file through the three CCB loader interfaces, receives server replies in
 * doWithNetworkData, taps on equipment cells in onClickItemViewCallBack, reports from the chooser
 * and detail popup through the two popup callback interfaces, and pushed events in notifyEvent.
 * All of these paths meet in one set of member state: the last decoded info reply, the shown
 * mercenary's id and cell tag, an int-keyed map of long long ids, the shown and changed attribute
 * copies, and the retained layout widgets. Instances come only from create(), because the
 * constructor is private and reachable just through the befriended createLayoutNode.
 */
#ifndef CLASSES_UI_LAYOUT_MERCENARY_CMERCENARYPAGE_H
#define CLASSES_UI_LAYOUT_MERCENARY_CMERCENARYPAGE_H

#include "EquipAttrView.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CItemView.h"
#include "Equipment/WornPiecePopups.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Pet.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
// Forward declarations are enough here because the class only holds and returns pointers to these
// engine types.
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The mercenaries, page 82 ("MercenaryPage"), a top-level page of the main scene from level 15:
// one portrait cell per mercenary of the table, the hired ones without their overlays, and one
// mercenary in detail (level, name, race, fight value, attributes, skill, its four pieces, fight
// or rest). The server's list decides who is hired (50001, 50002); fight and rest go through
// 50005 and 50006. Slots open the chooser and worn pieces the detail popup, whose reports redraw
// the slots; pushed attributes of the shown mercenary float their differences. Main thread only.
class CMercenaryPage : public engine::CCLayer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener,
                       public CNetworkDataDelegate,
                       public CItemViewDelegate,
                       public CEquipmentSelectPopUp_Callback,
                       public CEquipmentCameoIncrustationPopUp_Callback,
                       public CNotificationDelegate {
public:
    // Requests and replies come in pairs one apart, as 50001/50002 and 50005/50006.
    static constexpr int kInfoRequest = 50001;
    static constexpr int kInfoReply = 50002;
    static constexpr int kFightRequest = 50005;
    static constexpr int kFightReply = 50006;
    static constexpr int kTrainingInfoReply = 50012;
    static constexpr int kHelpTopic = 7;
    // The engine's touch dispatcher asks lower numbers first, so buttons at -230 see a touch
    // before the page's own handler at -229.
    static constexpr int kTouchPriority = -229;
    static constexpr int kButtonPriority = -230;
    static constexpr int kFighting = 1;
    static constexpr int kResting = 2;
    // Tags of the layout tree.
    static constexpr int kListPanelTag = 2;
    // Tag values repeat across levels (1 names the cell button, the name line and the placeholder)
    // because a tag lookup is relative to one parent node.
    static constexpr int kFirstCellTag = 3;
    static constexpr int kCellButtonTag = 1;
    static constexpr int kPortraitTag = 2;
    static constexpr int kInfoPanelTag = 3;
    static constexpr int kNameLineTag = 1;
    static constexpr int kHpRowTag = 3;
    static constexpr int kValuesTag = 4;
    static constexpr int kSlotsTag = 5;
    static constexpr int kPlaceholderTag = 1;
    static constexpr int kDecorationTag = 2;
    static constexpr int kCellTag = 3;
    static constexpr int kChooseButtonTag = 4;
    // Parts run from kFirstPart to kLastPart inclusive: 7 - 4 + 1 gives the four pieces.
    static constexpr int kFirstPart = 4; // the cuirass
    static constexpr int kLastPart = 7;  // the leg guard
    // A .fnt file describes a bitmap font, the form a CCLabelBMFont such as m_pFightLabel loads.
    static constexpr const char* kFightFont = "shuzi.fnt";
    static constexpr const char* kCurrentFrame = "img_121.png";
    static constexpr const char* kOtherFrame = "img_36.png";

    static CMercenaryPage* create();
    ~CMercenaryPage() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Never takes a touch.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    // Each button handler has the control-handler signature (sender, event) so
    // onResolveCCBCCControlSelector can hand it to the layout loader by name.
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onNext(engine::CCObject* sender, unsigned int event);
    void onHelper(engine::CCObject* sender, unsigned int event);
    void onEuipment(engine::CCObject* sender, unsigned int event);
    void onTrain(engine::CCObject* sender, unsigned int event);
    void onRest(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* cell) override;

    // commandId tells which reply arrived; body holds its serialized message, for replies such as
    // kInfoReply and kFightReply.
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // These five overrides receive CEquipmentSelectPopUp_Callback and
    // CEquipmentCameoIncrustationPopUp_Callback reports; equipment is named by its long long id
    // throughout.
    void onCloseLayer(bool wear, long long equipId) override;
    void onStrengById(long long equipId, int maxValue, int minValue) override;
    void onInhertLayer(bool godly, const EquipInfo* piece) override;
    void onGemInfo(long long equipId, int pos, int gemItemId) override;
    void onTextView(bool flag) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    long long getCurrentPet() const { return m_currentPet; }
    int getCurrentCellTag() const { return m_nCurrentCellTag; }
    int getPetCount() const { return m_nPetCount; }
    const std::map<int, long long>& getCellMap() const { return m_cellMap; }
    const OPPetInfoRet& getReply() const { return m_reply; }
    bool getTextViewFlag() const { return m_bTextView; }
    const HERO_ATTR& getShownAttr() const { return m_attrCopy; }
    const HERO_ATTR& getChangeAttr() const { return m_changeCopy; }
    engine::CCLabelBMFont* getFightLabel() const { return m_pFightLabel; }
    engine::CCLabelTTF* getFightPlaceholder() const { return m_pccbPetFight; }
    engine::extension::CCControlButton* getFightingButton() const { return m_fighting; }
    engine::extension::CCControlButton* getRestingButton() const { return m_resting; }
    engine::CCLabelTTF* getSkillName() const { return m_skillName; }
    engine::CCLabelTTF* getSkillDescription() const { return m_petSkillDec; }
    engine::CCNode* getSkillHolder() const { return m_skillIcon; }
    // Portrait cell of table row `row` (from 1), or null.
    engine::CCNode* portraitCell(int row);
    engine::CCLabelTTF* nameLine();
    engine::CCLabelTTF* valueLabel(int row);
    engine::CCLabelTTF* hpLabel();
    // slotOf, cellOf and badgeOf take a part number; kFirstPart to kLastPart is the part range
    // declared above.
    engine::CCNode* slotOf(int part);
    CItemView* cellOf(int part);
    engine::CCSprite* badgeOf(int part) const;

private:
    // createLayoutNode is befriended so it alone, besides create(), can reach the private default
    // constructor.
    template <typename T>
    friend T* createLayoutNode();
    CMercenaryPage() = default;

    void _initCommont();
    void checkBestEquip();
    void _petIconBG(int tag);
    void resetView();
    void yeomanAttribute();
    void _setbuttonView(bool fighting);
    void _equipAttrView(bool recordChange);
    void _petEquipView();
    void valueView();
    void _equipCellView(CItemView* cell, const EquipInfo* piece);
    void _mercenatySkillView(int skillBaseId);
    void _UpdatePetEquip(bool wear, long long equipId);
    void _onPetAttrPushed(const pushPetAttribute& push);
    CItemView* _cellOfPiece(long long equipId);

    // Holds the last info reply in decoded form, which getReply exposes by reference.
    OPPetInfoRet m_reply;
    long long m_currentPet = 0;
    int m_nCurrentCellTag = 0;
    int m_nPetCount = 0;
    // Maps int keys to long long ids, the same type as m_currentPet; tests read it through
    // getCellMap.
    std::map<int, long long> m_cellMap;
    EquipAttrView m_attrView;
    // m_attrCopy and m_changeCopy are what getShownAttr and getChangeAttr return.
    HERO_ATTR m_attrCopy;
    HERO_ATTR m_changeCopy;
    engine::CCLabelBMFont* m_pFightLabel = nullptr; // a child of the placeholder's parent
    bool m_bTextView = false;
    WornPiecePopups m_popups; // the chooser and detail popup this page listens to

    // Layout members, each retained.
    engine::extension::CCControlButton* m_fighting = nullptr;
    engine::extension::CCControlButton* m_resting = nullptr;
    engine::CCLabelTTF* m_pccbPetFight = nullptr;
    engine::CCLabelTTF* m_skillName = nullptr;
    engine::CCLabelTTF* m_petSkillDec = nullptr;
    engine::CCNode* m_skillIcon = nullptr;
    std::map<int, engine::CCSprite*> m_mapBubble;
};

#endif
