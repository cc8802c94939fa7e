#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDRECOMMENDPOPUP_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDRECOMMENDPOPUP_H

#include "Frame/MessageBox.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildRecommendContent.h"
#include "Guild/CGuildSearchPopup.h"
#include "HostHandle.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class AllianceListRet;

// The guild recommendation list, page 56 ("GuildRecommendPopup"), the guild screen of a player
// in no guild, shown in the main frame's page slot: the recommended guilds of the guild store
// (asked for with 120001 only when it holds fewer than two, or on refresh), one row each with a
// join button (120003 after a question), and the doors to guild search (58), creation (59), the
// guild ranking and the help. A join or a creation puts the guild page (55) in its place, in the
// same parent and without the page-closed event. Main thread only.
class CGuildRecommendPopup : public engine::CCLayer,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener,
                             public engine::extension::CCTableViewDataSource,
                             public CNetworkDataDelegate,
                             public CGuildSearchPopupDelegate,
                             public CGuildEstablishDelegate,
                             public CGuildRecommendContentDelegate,
                             public CMessageBoxDelegate {
public:
    static constexpr int kListRequest = 120001;
    static constexpr int kListReply = 120002;
    static constexpr int kJoinRequest = 120003;
    static constexpr int kJoinReply = 120004;
    static constexpr int kHelpTopic = 2;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr float kRowWidth = 544.0f;
    static constexpr float kRowHeight = 45.0f;
    // Below this many stored guilds the list asks the server on entering.
    static constexpr int kEnoughGuilds = 2;

    static CGuildRecommendPopup* create();
    ~CGuildRecommendPopup() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickRefresh(engine::CCObject* sender, unsigned int event);
    void _onClickSearch(engine::CCObject* sender, unsigned int event);
    void _onClickEstablish(engine::CCObject* sender, unsigned int event);
    void _onClickRanking(engine::CCObject* sender, unsigned int event);
    void _onClickGuildFight(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onSearchGuild(const AllianceInfo* guild) override;
    void onEstablishGuild(const AllianceInfo& guild) override;
    void onJoinGuild(long long allianceId) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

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

    // What tests and the benchmark read.
    engine::extension::CCTableView* getGuildTable() const { return m_pGuildTable; }
    long long getPendingJoinId() const { return m_pendingJoinId; }
    // Row pages built so far.
    int getBuiltRowCount() const { return m_nBuiltRows; }
    // The row page of row `index` while the row is on screen, else null.
    CGuildRecommendContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildRecommendPopup() = default;

    void _sendListRequest();
    // The own guild recorded: the guild page takes this page's place.
    void _switchToGuildPage(const AllianceInfo& guild);

    engine::CCNode* m_pccbGuildList = nullptr;               // retained
    engine::extension::CCTableView* m_pGuildTable = nullptr; // a child of the page
    AllianceListRet* m_pGuildList = nullptr;                 // the guild store's
    long long m_pendingJoinId = 0;
    // The open join box's; 0 while none is open.
    unsigned long m_joinDialogId = 0;
    int m_nBuiltRows = 0;
    // The search and creation popups report through these; once the list is gone (closed, or
    // replaced by the guild page) their answers reach no one.
    CHostAnchor<CGuildSearchPopupDelegate> m_searchAnchor{this};
    CHostAnchor<CGuildEstablishDelegate> m_establishAnchor{this};
};

#endif
