#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSHOW_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSHOW_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"

#include "Common/ResCommonFunc.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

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

// The sheet of a piece nobody owns yet, from its base row alone: main attribute, the secondary
// summary and ranges, the artifact choices on offer and the suit. Columns that do not hold two
// "_"-separated integers drop the rows that need them (`malformed` is set then). Table texts
// enter the markup as they are (markup by design).
std::string equipmentCardHtml(const EQUIPMENT& row, bool isGod, const std::vector<REWARD_INFOR_D>& choices,
                              bool* malformed = nullptr);

// The read-only card of an equipment base row, page 134 ("EquipmentShow"): a reward, shop, draw
// or exchange item the player taps. Openers build it with the base id as the data pointer's
// value, call setEquipShowIsGod, then add it to the scene. It sends nothing and hears nothing;
// a touch outside its panel closes it. Main thread only.
class CEquipmentShow : public engine::CCLayer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener,
                       public CCCBDelegate,
                       public CItemViewDelegate,
                       public CMessageBoxDelegate {
public:
    static constexpr int kTouchPriority = -233;
    static constexpr int kButtonPriority = -234;
    static constexpr int kPlaceholderTag = 1;
    static constexpr int kPartLabelTag = 3;
    static constexpr int kNameLabelTag = 4;
    static constexpr int kSheetFrameTag = 11;
    static constexpr int kIconTag = 100;
    static constexpr int kSheetTag = 1;

    static CEquipmentShow* create();
    ~CEquipmentShow() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // The base id travels as the pointer's value.
    void importData(void* data) override;
    void setEquipShowIsGod(bool isGod, std::vector<REWARD_INFOR_D>& choices);
    bool getEquipIsGod() const { return m_bIsGod; }

    void onClickItemViewCallBack(CItemView* cell) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onClose(engine::CCObject* sender, unsigned int event);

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
    int getBaseId() const { return m_baseId; }
    const std::vector<REWARD_INFOR_D>& getChoices() const { return m_choices; }
    const std::string& getMarkup() const { return m_markup; }
    engine::extension::CCScrollView* getScrollView() const { return m_ScrollView; }
    engine::CCNode* getEquipViewNode() const { return m_equipViewNode; }
    engine::CCLabelTTF* getEquipTypeLabel() const { return m_equipType; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // Replaces the sheet in the scroll view by the label of `markup`.
    void showSheet(const std::string& markup);

private:
    CEquipmentShow() = default;

    void _contentView(const EQUIPMENT& row);
    void _equipView(const EQUIPMENT& row);
    void _close();

    int m_baseId = 0;
    bool m_bIsGod = false;
    std::vector<REWARD_INFOR_D> m_choices;
    std::string m_markup;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_layerView = nullptr;
    engine::extension::CCScrollView* m_ScrollView = nullptr;
    engine::CCNode* m_equipViewNode = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
};

#endif
