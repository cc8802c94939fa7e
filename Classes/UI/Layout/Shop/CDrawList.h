#ifndef CLASSES_UI_LAYOUT_SHOP_CDRAWLIST_H
#define CLASSES_UI_LAYOUT_SHOP_CDRAWLIST_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "TableGridView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The coupon draw's prize list, page 96 ("DrawList"), a modal popup: the equipment the draw can
// give at the player's level, on two tabs of icon grids four to a row (artifacts from the level
// to ten above it, suit pieces above the level up to ten above it, weapons left out), read from
// the tables once per entry. An icon opens the read-only equipment card; the suit tab leads on
// to the honor exchange and to forging. A touch beside the panel closes it. It sends nothing.
// Main thread only.
class CDrawList : public engine::CCLayer,
                  public engine::extension::CCBSelectorResolver,
                  public engine::extension::CCBMemberVariableAssigner,
                  public engine::extension::CCNodeLoaderListener,
                  public engine::extension::CCTableGridViewDelegate,
                  public engine::extension::CCTableGridViewDataSource,
                  public CCCBDelegate,
                  public CItemViewDelegate {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kGridPriority = -230;
    static constexpr int kIconPriority = -229;
    static constexpr int kColumns = 4;
    static constexpr int kIconTag = 10086;
    static constexpr int kEquipmentKind = 4;
    static constexpr int kSpan = 10;
    static constexpr int kForgingData = 1;

    static CDrawList* create();
    ~CDrawList() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Every touch is the popup's; one that begins beside the panel closes it.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // The value is not read: the list always opens on the artifact tab.
    void importData(void* data) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onDrawClick(engine::CCObject* sender, unsigned int event);
    void _onGotoChange(engine::CCObject* sender, unsigned int event);
    void _onGotoBuild(engine::CCObject* sender, unsigned int event);

    void onClickItemViewCallBack(CItemView* cell) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    const std::vector<int>& getArtList() const { return m_artList; }
    const std::vector<int>& getSuitList() const { return m_suitList; }
    engine::extension::TableGridView* getArtGrid() const { return m_pArtGrid; }
    engine::extension::TableGridView* getSuitGrid() const { return m_pSuitGrid; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    engine::CCNode* getPosTable() const { return m_pccbPosTable; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::extension::CCControlButton* getArtButton() const { return m_pccbArtButton; }
    engine::extension::CCControlButton* getSuitButton() const { return m_pccbSuitButton; }
    engine::extension::CCControlButton* getGotoChangeButton() const { return m_pccbGotoChange; }
    engine::extension::CCControlButton* getGotoBuildButton() const { return m_pccbGotoBuild; }
    engine::CCLabelTTF* getNoEquipTip() const { return m_noEquipTip; }
    // The icon shown at a grid's index, or null when its place is empty or off screen.
    CItemView* iconAt(engine::extension::TableGridView* grid, unsigned int index) const;

private:
    CDrawList() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _createGrid(engine::extension::TableGridView*& slot);
    void _updateTabHostBtnState(engine::extension::CCControlButton* pressed);
    // The list a grid shows; null for a view that is neither grid.
    const std::vector<int>* _listOf(engine::extension::TableGridView* view) const;
    void _initGridCell(engine::extension::CCTableViewCell* cell, int baseId, bool suitGrid);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::CCNode* m_pccbPosTable = nullptr;                       // retained
    engine::extension::CCControlButton* m_pccbArtButton = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbSuitButton = nullptr; // retained
    engine::CCLabelTTF* m_noEquipTip = nullptr;                     // retained
    engine::extension::CCControlButton* m_pccbGotoChange = nullptr; // retained
    engine::extension::CCControlButton* m_pccbGotoBuild = nullptr;  // retained

    std::vector<int> m_artList;
    std::vector<int> m_suitList;
    // Children of the grids' area.
    engine::extension::TableGridView* m_pArtGrid = nullptr;
    engine::extension::TableGridView* m_pSuitGrid = nullptr;
    engine::CCSize m_cellSize;
};

#endif
