#ifndef CLASSES_UI_LAYOUT_FORGE_CEQUIPMENTNONE_H
#define CLASSES_UI_LAYOUT_FORGE_CEQUIPMENTNONE_H

#include "CCBFactory.h"
#include "Equipment/CEquipmentSelectContent.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told of the smelting chooser's changes. Not owned by the chooser: its opener outlives it.
class CEquipmentnone_Callback {
public:
    virtual ~CEquipmentnone_Callback() = default;
    // After each accepted tick (true) or untick (false).
    virtual void onChooseById(long long equipId, bool chosen) = 0;
    // Once, when the chooser closes.
    virtual void onUpdate() {}
};

// The smelting chooser, page 129 ("Equipmentnone"): one row per candidate piece with its choose
// box and the chips smelting it yields. At most six pieces are chosen; while six are, the boxes
// of the other rows are hidden. With nothing to offer its hint shows and any touch closes it. It
// sends no request. Main thread only.
class CEquipmentnone : public engine::CCLayer,
                       public engine::extension::CCBSelectorResolver,
                       public engine::extension::CCBMemberVariableAssigner,
                       public engine::extension::CCNodeLoaderListener,
                       public engine::extension::CCTableViewDataSource,
                       public engine::extension::CCTableViewDelegate,
                       public CEquipmentSelectContent_Callback,
                       public CCCBDelegate {
public:
    static constexpr int kMaxChosen = 6;
    static constexpr int kTouchPriority = -230;
    static constexpr int kListPriority = -231;
    static constexpr float kRowWidth = 530.0f;
    static constexpr float kRowHeight = 265.0f;
    static constexpr float kRowScale = 0.95f;
    // The list panel (child tag 2) holds the hint (tag 2) and the table (tag 100); rows sit
    // under tag 100 of their cells.
    static constexpr int kListPanelTag = 2;
    static constexpr int kHintTag = 2;
    static constexpr int kTableTag = 100;
    static constexpr int kRowTag = 100;

    static CEquipmentnone* create();
    ~CEquipmentnone() override;

    // `data` points to the opener's chosen set (id to itself).
    void importData(void* data) override;
    void setCallback(CEquipmentnone_Callback* callback) { m_pCallback = callback; }
    // Copies the candidates, then builds the list.
    void setEquipList(const std::vector<int64_t>& ids);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void onClose(engine::CCObject* sender, unsigned int event);

    // A row's box changed.
    void onChooseById(long long equipId, bool chosen) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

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
    const std::map<long long, long long>& chosen() const { return m_chosen; }
    bool isEmptyList() const { return m_bEmpty; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // The row of candidate `index` while it is on screen, or null.
    CEquipmentSelectContent* rowAt(unsigned int index) const;
    engine::CCNode* getHint();

private:
    CEquipmentnone() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _view();
    void onCreate_cell();
    // Shows or hides the boxes of the rows on screen that are not chosen.
    void _showOtherBoxes(bool shown);
    void _close();

    CEquipmentnone_Callback* m_pCallback = nullptr;
    engine::extension::CCTableView* m_pTable = nullptr; // owned by the node tree
    bool m_bEmpty = false;
    bool m_bClosed = false;
    std::map<long long, long long> m_chosen;
    std::vector<int64_t> m_candidates;

    // Layout members, each retained.
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLayer* m_scrolView = nullptr;
};

#endif
