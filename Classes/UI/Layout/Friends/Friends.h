/*
 * Declares the friends page as one layer that plays several roles: the layout reader's selector
 * resolver and member assigner, the data source and delegate of both its tables, a listener for
 * notification events and network replies, and the answer target of its application rows. The
 * command ids pair each request with the reply that doWithNetworkData matches. The count label,
 * tab buttons, badge and table place holder come from the layout, while the two tables are made on
 * entry and live as children of the place holder's parent.
 */
#ifndef CLASSES_UI_LAYOUT_FRIENDS_FRIENDS_H
#define CLASSES_UI_LAYOUT_FRIENDS_FRIENDS_H

#include "Friends/FriendListContent.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "RelationShip.pb.h"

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

// The friends page, page 142 ("FriendPopup"), in the main frame's page slot: the friend list of
// the friend store (fetched again on entry) and the applications of the page's own last reply,
// two tabs over one place and one count label; accept and refuse, the application badge, and
// the doors to recommendation (145), search (147) and the help. Main thread only.
class CFriends : public engine::CCLayer,
                 public engine::extension::CCBSelectorResolver,
                 public engine::extension::CCBMemberVariableAssigner,
                 public engine::extension::CCNodeLoaderListener,
                 public engine::extension::CCTableViewDataSource,
                 public engine::extension::CCTableViewDelegate,
                 public CNotificationDelegate,
                 public CNetworkDataDelegate,
                 public CApplyForFriendContentDelegate {
public:
    // Each request id is followed by its reply id; only the reply ids are subscribed to and
    // matched in doWithNetworkData.
    static constexpr int kFriendListRequest = 190001;
    static constexpr int kFriendListReply = 190002;
    static constexpr int kApplyListRequest = 190009;
    static constexpr int kApplyListReply = 190010;
    static constexpr int kAnswerRequest = 190007;
    static constexpr int kAnswerReply = 190008;
    // Passed to the help popup as the pointer value itself, not as an address.
    static constexpr int kHelpTopic = 17;
    // The size of every row cell in both tables.
    static constexpr float kRowWidth = 540.0f;
    static constexpr float kRowHeight = 130.0f;

    static CFriends* create();
    ~CFriends() override;

    void onEnter() override;
    void onExit() override;

    void onClickFriendList(engine::CCObject* sender, unsigned int event);
    void onClickApplyForFriend(engine::CCObject* sender, unsigned int event);
    void onClickRecommendFriend(engine::CCObject* sender, unsigned int event);
    void onClickSearchFriend(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClickClose(engine::CCObject* sender, unsigned int event);

    // Sends the answer at once; the page's list waits for the answer's reply and the refetch that
    // follows it.
    void friendAgreeOrRefuse(long long playerId, bool agree) override;
    // Matches the three reply ids; any other command is ignored.
    void doWithNetworkData(int commandId, const std::string& body) override;
    // Handles friend deletions, badge changes and game entry.
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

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

    // What tests and the benchmark read.
    engine::extension::CCTableView* getFriendTable() const { return m_pFriendTable; }
    // Null until onEnter has found a place holder with a parent.
    engine::extension::CCTableView* getApplyTable() const { return m_pApplyTable; }
    engine::CCLabelTTF* getCountLabel() const { return m_pccbMaxFriendCount; }
    engine::CCNode* getBadge() const { return m_pFriendBubble; }
    engine::extension::CCControlButton* getFriendTab() const { return m_pccbBtnFriendList; }
    engine::extension::CCControlButton* getApplyTab() const { return m_pccbBtnApplyList; }
    // A copy of the last application reply, cleared and refilled on each one.
    const OPRelationConfirmGetInfoRet& getApplications() const { return m_applyList; }
    // The row node of row `index` of `table` while it is on screen, else null.
    engine::CCNode* rowAt(engine::extension::CCTableView* table, unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so pages come only from create.
    CFriends() = default;

    // Makes both tables on the first entry and reloads them on later ones.
    void _createTable();
    void _changeButtonStatus(bool friendsTab);
    // Both fetches are sent on entry or on a tab click, and their replies refill the lists.
    void _sendRequestForFriendList();
    void _sendRequestForApplyList();
    void _setFriendCount();
    void _setApplyCount();
    // Adds or clears the application ids held by the bubble center; it does not show or hide the
    // badge.
    void _checkApplyFriendBubble();
    // Shows the badge exactly when the bubble center's flag is set.
    void checkNewFriend();

    // Gives the tables their size and position, and its parent becomes their parent.
    engine::CCNode* m_pccbPosTable = nullptr;
    // Shared by both tabs; whichever was drawn last decides the text.
    engine::CCLabelTTF* m_pccbMaxFriendCount = nullptr;
    engine::extension::CCControlButton* m_pccbBtnFriendList = nullptr;
    engine::extension::CCControlButton* m_pccbBtnApplyList = nullptr;
    engine::CCNode* m_pFriendBubble = nullptr;
    // Made in _createTable; they stay null when there is no place holder attached to a parent.
    engine::extension::CCTableView* m_pFriendTable = nullptr;
    engine::extension::CCTableView* m_pApplyTable = nullptr;
    // Application rows point into its entries, so it changes only when a reply arrives and the
    // table is then reloaded.
    OPRelationConfirmGetInfoRet m_applyList;
};

#endif
