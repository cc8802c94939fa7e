#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDRANKINGPOPUP_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDRANKINGPOPUP_H

#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

class CGuildRankingContent;

// The guild ranking, page 60 ("GuildRankingPopUp"), modal over the guild page or the
// recommendation list: the guilds in the server's order (120009 → 120010), asked for at every
// opening; the last ranking of the process shows until the new one arrives. Main thread only.
class CGuildRankingPopUp : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDataSource,
                           public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 120009;
    static constexpr int kReply = 120010;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kRowWidth = 553.0f;
    static constexpr float kRowHeight = 45.0f;

    static CGuildRankingPopUp* create();
    ~CGuildRankingPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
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

    // The last ranking received in the process.
    static const AllianceRankingListRet& ranking() { return m_listRanking; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    // The row page shown at INDEX, null when none is on screen.
    CGuildRankingContent* rowAt(unsigned int index) const;
    long long builtRows() const { return m_builtRows; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildRankingPopUp() = default;

    static AllianceRankingListRet m_listRanking;

    engine::CCNode* m_pccbPosList = nullptr;                        // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained
    engine::extension::CCTableView* m_pTable = nullptr;             // a child of the popup
    long long m_builtRows = 0;
};

#endif
