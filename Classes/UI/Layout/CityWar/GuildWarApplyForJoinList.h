/*
 * Declares the popup that lists the guilds signed up for one city, and the row layer its table is
 * built from. CGuildWarApplyForJoinList is loaded from a layout and also serves as its own table's
 * data source and delegate and as a receiver of network data. It keeps the city id and the last
 * parsed sign-up reply as members. Each table cell holds one CGuildWarApplyForJoinListContent,
 * which setContent fills with a place number and one guild's RankingAllianceInfo. Neither class
 * can be built except through createLayoutNode, the one friend allowed to call their private
 * default constructors.
 */
#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARAPPLYFORJOINLIST_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARAPPLYFORJOINLIST_H

#include "CCBFactory.h"

#include "Network/NetworkCenter.h"

#include "CityWar.pb.h"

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
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// One guild signed up for a city, page 79 ("GuildWarApplyContent"): its place, id, level, name
// and leader.
class CGuildWarApplyForJoinListContent : public engine::CCLayer,
                                         public engine::extension::CCBSelectorResolver,
                                         public engine::extension::CCBMemberVariableAssigner,
                                         public engine::extension::CCNodeLoaderListener {
public:
    // The widths of the id, name and leader columns: a longer text shrinks to fit its column.
    static constexpr float kIdWidth = 100.0f;
    // The name and leader columns follow the same shrink-to-fit rule as kIdWidth, each with its
    // own limit.
    static constexpr float kNameWidth = 110.0f;
    static constexpr float kLeaderWidth = 120.0f;

    static CGuildWarApplyForJoinListContent* create();
    ~CGuildWarApplyForJoinListContent() override;

    // RANKING is the place shown in the first column; INFO is one guild's entry, read but not kept
    // by the row.
    void setContent(int ranking, const RankingAllianceInfo& info);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Each getter returns null until the layout has bound that label.
    engine::CCLabelTTF* getRankingLabel() const { return m_pccbRanking; }
    engine::CCLabelTTF* getIdLabel() const { return m_pccbId; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbAllianceName; }
    engine::CCLabelTTF* getLeaderLabel() const { return m_pccbChairName; }

private:
    // createLayoutNode is the only way to make a row, since the default constructor is private.
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarApplyForJoinListContent() = default;

    // All five label pointers start null and are set only when the layout binds them by name.
    engine::CCLabelTTF* m_pccbRanking = nullptr;
    engine::CCLabelTTF* m_pccbId = nullptr;
    engine::CCLabelTTF* m_pccbLevel = nullptr;
    engine::CCLabelTTF* m_pccbAllianceName = nullptr;
    engine::CCLabelTTF* m_pccbChairName = nullptr;
};

// The guilds signed up for one city, page 78 ("GuildWarApplyPopUp"), opened by the city view with
// the city id as its data's value: asked for once on entry (200005), each reply (200006) replacing
// the rows in the server's order. Closed by its button or a touch outside its body. Main thread
// only.
class CGuildWarApplyForJoinList : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener,
                                  public engine::extension::CCTableViewDataSource,
                                  public engine::extension::CCTableViewDelegate,
                                  public CNetworkDataDelegate,
                                  public CCCBDelegate {
public:
    // The request goes out under kListRequest; doWithNetworkData handles replies arriving under
    // kListReply.
    static constexpr int kListRequest = 200005;
    static constexpr int kListReply = 200006;
    // The controls' priority is one below the layer's own touch priority, so the two never share a
    // value on the dispatcher.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // Every row has the same width and height, as the table's size callbacks report them.
    static constexpr float kRowWidth = 553.0f;
    static constexpr float kRowHeight = 45.0f;

    static CGuildWarApplyForJoinList* create();
    ~CGuildWarApplyForJoinList() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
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
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    int getCityId() const { return m_cityId; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    // The row of INDEX while it is on screen, else null.
    CGuildWarApplyForJoinListContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so only createLayoutNode can build the list.
    CGuildWarApplyForJoinList() = default;

    void _createTableView();

    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::extension::CCScale9Sprite* m_pccbBackground = nullptr;
    engine::CCNode* m_pccbPosTable = nullptr;
    engine::extension::CCTableView* m_pTable = nullptr;
    // Stays 0 until importData supplies a city.
    int m_cityId = 0;
    // A member rather than a local, so the last reply outlives the doWithNetworkData call that
    // parsed it.
    OPCitySignGetInfoRet m_reply;
};

#endif
