#ifndef CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKEQUIPFILTERPOPUP_H
#define CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKEQUIPFILTERPOPUP_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

namespace NS_CBackpackEquipFilterPopUp {
// The bag pieces each filter button would show.
struct _ST_FILTER_EQUIP_TYPE_COUNT {
    int partCount[10] = {};   // parts 1 to 10
    int qualityCount[5] = {}; // qualities 1 (white) to 5 (orange)
    int godCount = 0;         // artifacts
    int allCount = 0;         // the whole bag
};
} // namespace NS_CBackpackEquipFilterPopUp

// Told that a filter was stored: re-read the backpack's filter. Not owned by the popup.
class CBackpackEquipFilterDelegate {
public:
    virtual void filterEquipCallBack() = 0;

protected:
    ~CBackpackEquipFilterDelegate() = default;
};

// The backpack's equipment filter, page 128 ("BackpackEquipFilterPopUp"): seventeen buttons, one
// per part, per quality, for artifacts and for the whole bag, each titled with its count. A tap
// stores its choice in the backpack's process-wide filter, tells the listener and closes the
// popup; it is modal and closes only through its buttons. Main thread only.
class CBackpackEquipFilterPopUp : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr int kButtonPriority = -2;
    static constexpr int kPartCount = 10;
    static constexpr int kQualityCount = 5;
    static constexpr int kArtifactKey = 6;

    static CBackpackEquipFilterPopUp* create();
    ~CBackpackEquipFilterPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void setDelegate(CBackpackEquipFilterDelegate* delegate) { m_pDelegate = delegate; }
    void updateCategorizeEquipBtn(const NS_CBackpackEquipFilterPopUp::_ST_FILTER_EQUIP_TYPE_COUNT& counts);
    void adjustChildrenTouchPriority();

    void onPartFilterClick(engine::CCObject* sender, unsigned int event);
    void onQualityFilterClick(engine::CCObject* sender, unsigned int event);
    void onNonFilterClick(engine::CCObject* sender, unsigned int event);
    void onCloseClick(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read: part 1 to 10, quality 1 to 5, the artifact and whole-bag buttons.
    engine::extension::CCControlButton* partButton(int part) const;
    engine::extension::CCControlButton* qualityButton(int quality) const;
    engine::extension::CCControlButton* getGodButton() const { return m_pGodEquipBtn; }
    engine::extension::CCControlButton* getAllButton() const { return m_pAllEquipBtn; }

private:
    CBackpackEquipFilterPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    // Tells the listener and leaves.
    void _chosen();

    CBackpackEquipFilterDelegate* m_pDelegate = nullptr;

    // Layout members, each retained: parts in part order, then qualities in quality order.
    engine::extension::CCControlButton* m_pPartBtns[kPartCount] = {};
    engine::extension::CCControlButton* m_pQualityBtns[kQualityCount] = {};
    engine::extension::CCControlButton* m_pGodEquipBtn = nullptr;
    engine::extension::CCControlButton* m_pAllEquipBtn = nullptr;
};

#endif
