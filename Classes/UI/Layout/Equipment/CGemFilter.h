#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CGEMFILTER_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CGEMFILTER_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "TableGridView.h"

#include "Network/NetworkCenter.h"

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
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told which owned gem the player picked (its props entry id). Not owned by the chooser.
class CGemFilter_Callback {
public:
    virtual ~CGemFilter_Callback() = default;
    virtual void onGemInsertValue(long long /*gemItemId*/) {}
};

// The gem chooser, page 136 ("GemFilter"): every owned gem in a grid of five columns, in the
// order of the owned-gem list built just before it opened. A pick reports the gem and closes;
// a touch outside the panel closes without one. Main thread only.
class CGemFilter : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CCCBDelegate,
                   public CNetworkDataDelegate,
                   public engine::extension::CCTableGridViewDelegate,
                   public engine::extension::CCTableGridViewDataSource,
                   public CItemViewDelegate {
public:
    static constexpr int kColumns = 5;
    static constexpr int kTouchPriority = -237;
    static constexpr int kGridPriority = -238;
    static constexpr int kGemCellTag = 1001;

    CGemFilter() = default;
    static CGemFilter* create();
    ~CGemFilter() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the opener's socket map (position -> gem item id); it is copied.
    void importData(void* data) override;
    void setCallback(CGemFilter_Callback* callback) { m_pCallback = callback; }

    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickItemViewCallBack(CItemView* cell) override;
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
    int getRows() const { return m_rows; }
    int getGemCount() const { return m_gemCount; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    const std::map<int, int64_t>& getSocketMap() const { return m_socketMap; }
    engine::extension::TableGridView* getGrid() const { return m_pGrid; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // The gem cell at grid place (x, y) when it is on screen, else null.
    CItemView* gemCellAt(unsigned int x, unsigned int y) const;

private:
    void _createGemGridView();
    void _updateGemCount();
    void _initGemGridCell(engine::extension::CCTableViewCell* cell, unsigned int x, unsigned int y);
    void _close();

    std::map<int, int64_t> m_socketMap;
    std::vector<int64_t> m_gemIds;
    int m_gemCount = 0;
    int m_rows = 0;
    engine::CCSize m_cellSize;
    engine::extension::TableGridView* m_pGrid = nullptr;
    CGemFilter_Callback* m_pCallback = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_pGemViewArea = nullptr;
};

#endif
