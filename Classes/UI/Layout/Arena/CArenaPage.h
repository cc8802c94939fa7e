#ifndef CLASSES_UI_LAYOUT_ARENA_CARENAPAGE_H
#define CLASSES_UI_LAYOUT_ARENA_CARENAPAGE_H

#include "Arena/CArenaContent.h"
#include "AwaitedReplies.h"
#include "CCBGlobalDefine.h"
#include "Frame/MessageBox.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Arena.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// The arena page, page 39 ("ArenaPage"), in the main frame's page slot: the player's own portrait,
// level, name, fight, rank, challenges left and the award text of the rank; the cool-down until
// the next challenge; the opponents (rows of page 40) and, on the second tab, the ranking (rows
// of page 41); buying a challenge, refreshing the opponents, the honor exchange and the help.
// The cool-down's end is kept on the time of day, so time in the background counts by itself.
// The page opens every buy box, its rows' too, and hears their answers. The page claims no touch.
// Main thread only.
class CArenaPage : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public engine::extension::CCTableViewDelegate,
                   public engine::extension::CCTableViewDataSource,
                   public CMessageBoxDelegate,
                   public CNetworkDataDelegate,
                   public CNotificationDelegate,
                   public CArenaContentDelegate {
public:
    static constexpr int kInfoRequest = 90001;
    static constexpr int kInfoReply = 90002;
    static constexpr int kRankRequest = 90003;
    static constexpr int kRankReply = 90004;
    static constexpr int kRefreshRequest = 90005;
    static constexpr int kRefreshReply = 90006;
    static constexpr int kBuyRequest = 90007;
    static constexpr int kBuyReply = 90008;
    static constexpr int kTouchPriority = -1;
    static constexpr int kHelpTopic = 5;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr const char* kBuyTitle = "购买挑战次数";
    static constexpr const char* kBuyText = "购买一次挑战次数花费20钻石";

    enum Tab { kArenaTab = 0, kRankTab = 1 };

    static CArenaPage* create();
    ~CArenaPage() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;
    void registerWithTouchDispatcher() override;

    // Rich-text markup of an award string ("kind_id_count|..."), from the server: every token is
    // checked, what cannot be used is skipped, and the time is linear in the string's length.
    static std::string parseAwardInfo(const std::string& award);
    // The countdown's text for SECONDS left: minutes are not wrapped into hours.
    static std::string remainTimeText(int64_t seconds);

    void sendArenaInfoRequest();
    void sendRankInfoRequest();
    void sendBuyFightTimesRequest();

    void onBuyTimesClick(engine::CCObject* sender, unsigned int event);
    void onRefreshClick(engine::CCObject* sender, unsigned int event);
    void onArenaClick(engine::CCObject* sender, unsigned int event);
    void onRankClick(engine::CCObject* sender, unsigned int event);
    void onHonor(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    // Only the OK of the buy box the page opened last buys, once.
    void onClickMessageBox(unsigned long dialogId, int button) override;
    // An opponent row's buy box, with the row's text.
    void askToBuyFightTimes() override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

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

    // What tests and the benchmark read.
    engine::extension::CCTableView* getArenaTable() const { return m_pArenaTable; }
    engine::extension::CCTableView* getRankTable() const { return m_pRankTable; }
    engine::CCLabelTTF* getRemainTimesLabel() const { return m_pRemainPkTimes; }
    engine::CCLabelTTF* getRemainTimeLabel() const { return m_pccbPKRemainTime; }
    engine::CCLabelTTF* getLvNameLabel() const { return m_pLvName; }
    engine::CCLabelTTF* getPowerLabel() const { return m_pPower; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::CCLabelTTF* getFirstTip() const { return m_pRankFirTip; }
    engine::CCSprite* getPortrait() const { return m_pRolePortrait; }
    engine::CCNode* getArenaView() const { return m_pTabhostArenaView; }
    engine::CCNode* getRankView() const { return m_pTabhostRankView; }
    engine::extension::CCControlButton* getArenaTab() const { return m_pTabArenaBtn; }
    engine::extension::CCControlButton* getRankTab() const { return m_pTabRankBtn; }
    engine::extension::CCHTMLLabel* getAwardLabel() const { return m_pAwardContent; }
    const std::string& getPortraitFile() const { return m_strPortrait; }
    int getArenaRowCount() const { return m_nArenaCount; }
    int getRankRowCount() const { return m_nRankCount; }
    int getFightTimes() const { return m_nFightTimes; }
    int getCurrentTab() const { return m_nCurrentTab; }
    unsigned long getBuyDialogId() const { return m_lBuyDialogId; }
    // Whole seconds of cool-down left now.
    int64_t getCoolDownLeft();
    bool isCountingDown() const;
    // Opponent and ranking rows built so far (for every cell asked), the measuring ones included.
    int getBuiltRowCount() const { return m_nBuiltRows; }
    // The row node of row INDEX of TABLE while it is on screen, else null.
    engine::CCNode* rowAt(engine::extension::CCTableView* table, unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CArenaPage() = default;

    void onInit();
    void initMySelfInfo();
    void createArenaTableView();
    void createArenaRankTableView();
    engine::extension::CCTableView* _createTable(engine::CCNode* root, CCB_ID rowPage);
    void initArenaCell(engine::extension::CCTableViewCell* cell, unsigned int index);
    void initArenaRankCell(engine::extension::CCTableViewCell* cell, unsigned int index);
    void _createAwardContentHtmlLabel();
    void _processArenaInfoCommand(const std::string& body);
    void _processRankInfoCommand(const std::string& body);
    void _processRefreshPlayerCommand(const std::string& body);
    void _processBuyTimesCommand(const std::string& body);
    void _fillPKRemainTime();
    void _dealWithPKRemainTime(float dt);
    void _stopCountdown();
    void __updateTabHostBtnState(engine::extension::CCControlButton* selected);
    void _showFirstTip();
    void _reloadArenaTable();
    void _showBuyBox(const char* title, const char* text);

    engine::CCNode* m_pListViewRoot = nullptr;                    // retained
    engine::CCNode* m_pRankListViewRoot = nullptr;                // retained
    engine::extension::CCTableView* m_pArenaTable = nullptr;      // a child of the list root
    engine::extension::CCTableView* m_pRankTable = nullptr;       // a child of the ranking root
    engine::extension::CCControlButton* m_pTabArenaBtn = nullptr; // retained
    engine::extension::CCControlButton* m_pTabRankBtn = nullptr;  // retained
    engine::CCLabelTTF* m_pRemainPkTimes = nullptr;               // retained
    engine::CCLabelTTF* m_pccbPKRemainTime = nullptr;             // retained
    engine::CCLabelTTF* m_pLvName = nullptr;                      // retained
    engine::CCLabelTTF* m_pPower = nullptr;                       // retained
    engine::CCLabelTTF* m_pRank = nullptr;                        // retained
    engine::CCNode* m_pTabhostArenaView = nullptr;                // retained
    engine::CCNode* m_pTabhostRankView = nullptr;                 // retained
    engine::CCLabelTTF* m_pRankFirTip = nullptr;                  // retained
    engine::CCLabelTTF* m_pAwardContentTTF = nullptr;             // retained
    engine::extension::CCHTMLLabel* m_pAwardContent = nullptr;    // a child of the TTF's parent
    engine::CCSprite* m_pRolePortrait = nullptr;                  // retained
    std::vector<AreanFightInfo> m_arenaList;
    std::vector<AreanFightInfo> m_rankList;
    engine::CCSize m_cellSize;
    int m_nArenaCount = 0;
    int m_nRankCount = 0;
    int m_nFightTimes = 0;
    CWallCountdown m_coolDown;
    // The open buy box's; 0 while none is open.
    unsigned long m_lBuyDialogId = 0;
    CAwaitedReplies m_awaitedPurchases{"CArenaPage: purchase"};
    int m_nCurrentTab = kArenaTab;
    int m_nMyRank = 0;
    int m_nBuiltRows = 0;
    std::string m_strPortrait;
};

#endif
