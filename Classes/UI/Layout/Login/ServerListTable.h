#ifndef CLASSES_UI_LAYOUT_LOGIN_SERVERLISTTABLE_H
#define CLASSES_UI_LAYOUT_LOGIN_SERVERLISTTABLE_H

#include "Login/LoadingFrameServerItem.h"
#include "TableGridView.h"

#include "Common/GameRuntimeInfor.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <vector>

enum SERVERLIST_TYPE {
    SERVERLIST_TYPE_RECENT = 0,
    SERVERLIST_TYPE_ALL = 1,
};

// One list of the server chooser: a two-column grid of entries over copies of the servers taken
// when it is built. The popup above it swallows every touch, so the list, asked first, hands
// each touch to its grid and to every entry; a touch that travels 7/160 inch or more is a drag
// and cancels the entries instead of ending them. Main thread only.
class CServerListTable : public engine::CCLayer, public engine::extension::CCTableGridViewDataSource {
public:
    static constexpr int kColumns = 2;
    static constexpr float kCellHeight = 74.0f;
    static constexpr int kEntryTag = 100;
    static constexpr int kTouchPriority = -230;
    static constexpr float kDragInches = 7.0f / 160.0f;

    static CServerListTable* create(SERVERLIST_TYPE type, engine::CCSize size,
                                    CLoadingFrameServerItemDelegate* delegate);

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchCancelled(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    // Every touch goes on to the grid and the entries' buttons.
    bool passesTouchesInside() override { return true; }

    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;

    const std::vector<GAME_SEVER_INFOR>& getServers() const { return m_vServers; }
    engine::extension::TableGridView* getGridView() const { return m_pGridView; }
    // The entry shown for list position `index`, or null when the grid has no cell for it.
    CLoadingFrameServerItem* entryAt(unsigned int index);

private:
    CServerListTable() = default;
    bool _initTable(SERVERLIST_TYPE type, engine::CCSize size, CLoadingFrameServerItemDelegate* delegate);
    void _initServerInfor(SERVERLIST_TYPE type);
    enum class Phase { Began, Moved, Ended, Cancelled };
    // Hands the touch to every entry; stops when an entry's answer took the list out of the scene.
    void _forwardToEntries(Phase phase, engine::CCTouch* pTouch, engine::CCEvent* pEvent);

    std::vector<GAME_SEVER_INFOR> m_vServers;
    engine::CCSize m_size;
    CLoadingFrameServerItemDelegate* m_pItemDelegate = nullptr;
    engine::extension::TableGridView* m_pGridView = nullptr;
    engine::CCPoint m_beganPoint;
};

#endif
