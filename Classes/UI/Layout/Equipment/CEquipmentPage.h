#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTPAGE_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTPAGE_H

#include "EquipAttrView.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CItemView.h"
#include "Equipment/WornPiecePopups.h"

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
class CCSprite;
} // namespace engine

// The hero's equipment, page 8 ("EquipmentPage"), a top-level page of the main scene: the hero
// figure between ten slots, one per part, each with the worn piece's icon cell or a placeholder
// and a badge when the bag holds a better piece; the hero's level, name, race, jobs, main
// attribute and fight; the attribute panel. A slot's choose button opens the chooser, a worn
// piece the detail popup; the page listens to both and redraws the slot. It sends nothing.
// Main thread only.
class CEquipmentPage : public engine::CCLayer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener,
                       public CItemViewDelegate,
                       public CNetworkDataDelegate,
                       public CEquipmentSelectPopUp_Callback,
                       public CEquipmentCameoIncrustationPopUp_Callback,
                       public CNotificationDelegate {
public:
    static constexpr int kPartCount = 10;
    static constexpr int kHelpTopic = 10;
    static constexpr int kTouchPriority = -1;
    // Tags of the layout tree.
    static constexpr int kPanelTag = 1;
    static constexpr int kHeroTag = 2;
    static constexpr int kNameRowTag = 2;
    static constexpr int kNameLabelTag = 1;
    static constexpr int kSlotsTag = 3;
    static constexpr int kPlaceholderTag = 1;
    static constexpr int kDecorationTag = 2;
    static constexpr int kCellTag = 3;
    static constexpr int kValuesTag = 7;
    static constexpr int kHpRowTag = 5;
    static constexpr int kValueLabelTag = 1;

    static CEquipmentPage* create();
    ~CEquipmentPage() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Never takes a touch.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    void onChoose(engine::CCObject* sender, unsigned int event);
    void onMoreAttribute(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* cell) override;

    // The page registers no reply.
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // The chooser and the detail popup both report a wear or a take-off here.
    void onCloseLayer(bool wear, long long equipId) override;
    void onRefineById(long long equipId, std::map<int, int>& attrs) override;
    void onStrengById(long long equipId, int maxValue, int minValue) override;
    void onInhertLayer(bool godly, const EquipInfo* piece) override;
    void onGemInfo(long long equipId, int pos, int gemItemId) override;
    void onTextView(bool flag) override;

    void checkBestEquip();
    void checkLookAllPartEquip();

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
    int getCurrentPart() const { return m_nCurrentPart; }
    bool getTextViewFlag() const { return m_bTextView; }
    int getFight() const { return m_nFight; }
    const HERO_ATTR& getShownAttr() const { return m_attrCopy; }
    const HERO_ATTR& getChangeAttr() const { return m_changeCopy; }
    // Slot of part 1 to 10, or null.
    engine::CCNode* slotOf(int part);
    // The icon cell in the slot of a part, or null.
    CItemView* cellOf(int part);
    engine::CCSprite* badgeOf(int part) const;
    // Attribute value label 1 to 11, or null.
    engine::CCLabelTTF* valueLabel(int row);
    engine::CCLabelTTF* hpLabel();
    engine::CCLabelTTF* nameLabel();
    engine::CCSprite* getRoleBody() const { return m_pccbRoleBody; }
    engine::CCLabelTTF* getRaceLabel() const { return m_race; }
    engine::CCLabelTTF* getJobLabel() const { return m_jobName; }
    engine::CCLabelTTF* getFightLabel() const { return m_fright; }
    engine::CCLabelTTF* getMainAttrLabel() const { return m_mainAttr; }

private:
    CEquipmentPage() = default;

    void _showMyInfor();
    void myAttribute();
    void _attrValue(bool recordChange);
    void valueView();
    void _updataMyAttr();
    void myEquipView(int wornCount);
    void _equipCellView(CItemView* cell, const EquipInfo* piece);
    void _UpdateMyEquip(bool wear, long long equipId);
    void _hidePartOfEquipBubble(int part);
    // The cell of the part of a stored piece, or null.
    CItemView* _cellOfPiece(long long equipId);

    int m_nCurrentPart = 0;
    bool m_bTextView = false;
    EquipAttrView m_attrView;
    HERO_ATTR m_attrCopy;
    HERO_ATTR m_changeCopy;
    int m_nFight = 0;
    WornPiecePopups m_popups; // the chooser and detail popup this page listens to

    // Layout members, each retained.
    engine::CCNode* m_layerView = nullptr;
    engine::CCSprite* m_pccbRoleBody = nullptr;
    engine::CCLabelTTF* m_race = nullptr;
    engine::CCLabelTTF* m_jobName = nullptr;
    engine::CCLabelTTF* m_fright = nullptr;
    engine::CCLabelTTF* m_mainAttr = nullptr;
    engine::CCSprite* m_pBubblePartList[kPartCount] = {};
};

#endif
