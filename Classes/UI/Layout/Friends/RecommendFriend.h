/*
 * Declares the two layers of the friend recommendation page. CRecommendFriend is a modal layer
 * that owns a table view, acts as its data source and delegate over m_players, and takes server
 * replies through doWithNetworkData. CRecommendFriendContent is the layer for one table row,
 * filled from a RelationInfo by setContent. Both take notifications through notifyEvent and are
 * built from a layout file, whose reader resolves their button handlers and binds their m_pccb
 * members through the resolver and assigner overrides before onNodeLoaded runs. Neither can be
 * constructed directly: each has a private default constructor and is made through create or
 * createLayoutNode.
 */
#ifndef CLASSES_UI_LAYOUT_FRIENDS_RECOMMENDFRIEND_H
#define CLASSES_UI_LAYOUT_FRIENDS_RECOMMENDFRIEND_H

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "RelationShip.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough here because the members hold only pointers to these engine
// types.
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// One recommended player, page 146 ("FriendRecommendContent"): as a friend row without the
// status, with an add button (hidden once the server took this row's application) and a head
// button to the profile.
class CRecommendFriendContent : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CNotificationDelegate {
public:
    static CRecommendFriendContent* create();
    ~CRecommendFriendContent() override;

    void onEnter() override;
    void onExit() override;

    // Null changes nothing.
    void setContent(const RelationInfo* player);
    // These handlers use the engine's control-handler signature, so onResolveCCBCCControlSelector
    // can return them for the layout's buttons.
    void onClickAdd(engine::CCObject* sender, unsigned int event);
    void onClickHead(engine::CCObject* sender, unsigned int event);
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // This is zero until setContent stores a player's id.
    int64_t getPlayerId() const { return m_playerId; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::extension::CCControlButton* getAddButton() const { return m_pccbBtnAdd; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRecommendFriendContent() = default;

    // Each bound layout node stays null if the layout has no matching member, so code must check
    // it before use.
    engine::CCSprite* m_pccbHead = nullptr;
    engine::CCLabelTTF* m_pccbLevel = nullptr;
    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbSign = nullptr;
    engine::CCLabelTTF* m_pccbFight = nullptr;
    engine::extension::CCControlButton* m_pccbBtnAdd = nullptr;
    engine::extension::CCControlButton* m_pccbBtnHead = nullptr;
    // This holds the id of the shown player, and is 0 while no player has been set.
    int64_t m_playerId = 0;
};

// The recommendation popup, page 145 ("FriendRecommendPopUp"): the players the server
// recommends, another set on request; modal, closed by its button or when the battle page opens
// a private chat. Main thread only.
class CRecommendFriend : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener,
                         public engine::extension::CCTableViewDataSource,
                         public engine::extension::CCTableViewDelegate,
                         public CNotificationDelegate,
                         public CNetworkDataDelegate {
public:
    // Command ids come in request and reply pairs, each reply one above its request: 190013 asks
    // for the recommended players and 190014 answers, 190015 asks for another set and 190016
    // answers.
    static constexpr int kRecommendRequest = 190013;
    static constexpr int kRecommendReply = 190014;
    static constexpr int kChangeRequest = 190015;
    static constexpr int kChangeReply = 190016;
    // The engine's touch dispatcher serves lower values first, so controls at -230 get a touch
    // before the layer's own targeted delegate at -229.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kRowWidth = 540.0f;
    static constexpr float kRowHeight = 130.0f;

    static CRecommendFriend* create();
    ~CRecommendFriend() override;

    void onEnter() override;
    void onExit() override;
    // Declared here so it replaces CCLayer's default registration with a targeted delegate at
    // kTouchPriority.
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClickClose(engine::CCObject* sender, unsigned int event);
    void onClickChange(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // The table calls these data-source and delegate callbacks while it lays out and scrolls, so
    // they see m_players as it stands at that moment.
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
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::extension::CCTableView* getTable() const { return m_pTable; }
    const std::vector<RelationInfo>& getPlayers() const { return m_players; }
    // The row of `index` while it is on screen, else null.
    CRecommendFriendContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CRecommendFriend() = default;

    // These layout nodes are bound by onAssignCCBMemberVariable and stay null when the layout
    // lacks them.
    engine::CCNode* m_pccbPosTable = nullptr;
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::extension::CCControlButton* m_pccbBtnChange = nullptr;
    // getTable exposes this table, and it is null until set.
    engine::extension::CCTableView* m_pTable = nullptr;
    // getPlayers returns a reference into this vector, so a caller must not keep that reference
    // past a change to the list.
    std::vector<RelationInfo> m_players;
};

#endif
