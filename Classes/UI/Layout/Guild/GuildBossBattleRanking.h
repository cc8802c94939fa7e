/*
 * Declares the guild boss ranking popup, which is its own table-view data source and network
 * delegate. The CCB loader binds its labels, buttons and the table's place node through the
 * member-assigner and selector-resolver callbacks. The ranking is held by value in m_ranking, and
 * the table view reads its rows through the data-source overrides.
 */
#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDBOSSBATTLERANKING_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDBOSSBATTLERANKING_H

#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Only declared here, since rowAt hands out pointers to rows and needs no full type.
class CGuildBossBattleRankingContent;

// The guild boss ranking, page 70 ("GuildBossRankingPopUp"), modal over the guild page: the
// members by their damage to the boss in the server's order (120045 → 120046) with the player's
// own place and damage, asked for on entering and again silently every 300 s while open. The
// ranking lives only in the popup. Main thread only.
class CGuildBossBattleRanking : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public engine::extension::CCTableViewDataSource,
                                public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 120045;
    static constexpr int kReply = 120046;
    // kControlPriority is one below kTouchPriority, and the touch dispatcher serves smaller
    // priorities first, so a handler at kControlPriority sees a touch before one at
    // kTouchPriority.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kRefreshSeconds = 300.0f;
    // Fixed size of one ranking row cell.
    static constexpr float kRowWidth = 544.0f;
    static constexpr float kRowHeight = 40.0f;

    static CGuildBossBattleRanking* create();
    ~CGuildBossBattleRanking() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Has the (sender, event) form of a CCControl handler, so onResolveCCBCCControlSelector can
    // hand it to a button.
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    // Takes the elapsed time, the form the scheduler calls a selector with.
    void _funcUpdateRankingInfor(float dt);
    // Gets the command id and the raw reply body from the network center.
    void doWithNetworkData(int commandId, const std::string& body) override;

    // The table asks for a size per row index here and for a default size from cellSizeForTable.
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    // The table asks for a cell for each index it needs to show, from 0 up to
    // numberOfCellsInTableView minus one.
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The reference stays good only while the popup lives, since the ranking is a member held by
    // value.
    const OPAllianceBossRankInfoRet& getRanking() const { return m_ranking; }
    engine::CCLabelTTF* getRankingLabel() const { return m_pccbRanking; }
    engine::CCLabelTTF* getHurtLabel() const { return m_pccbHurtValue; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    CGuildBossBattleRankingContent* rowAt(unsigned int index) const;
    bool isRefreshing() const;

private:
    // The constructor is private, so this friend is the only outside way to build the popup.
    template <typename T>
    friend T* createLayoutNode();
    CGuildBossBattleRanking() = default;

    void _sendRequest(bool overlay);
    void _fillMyInfor();

    engine::CCNode* m_pccbPosTable = nullptr;                          // retained
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr; // retained
    engine::CCLabelTTF* m_pccbRanking = nullptr;                       // retained
    engine::CCLabelTTF* m_pccbHurtValue = nullptr;                     // retained
    // Not retained like the layout members, so the pointer from getTable is good only while the
    // popup keeps the table as a child.
    engine::extension::CCTableView* m_pTable = nullptr;                // a child of the popup
    OPAllianceBossRankInfoRet m_ranking;
};

#endif
