#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTRANKPAGE_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTRANKPAGE_H

#include "Account/CRankinglistBase.h"

#include "Network/NetworkCenter.h"

#include "Arena.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

class CRankinglistRankContent;

// One title entry of the list page.
struct RANKINGLISTPAGEINFO {
    int index = 0;
    std::string title;
};

// One ranking, page 152 ("RankingPopup"), laid over the chooser: the title, the player's own
// line and place, and the rows of the one 90014 reply. It claims no touch itself. Closing tells
// the chooser, when it is still there. Main thread only.
class CRankinglistRankPage : public CRankinglistBase,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener,
                             public engine::extension::CCTableViewDelegate,
                             public engine::extension::CCTableViewDataSource,
                             public CNetworkDataDelegate,
                             public CRankinglistDelegate {
public:
    static constexpr int kReply = 90014;
    static constexpr int kLastPlace = 500;

    static CRankinglistRankPage* create();
    ~CRankinglistRankPage() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    void onClickClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;

    // The title of a ranking index ("" outside 0 to 14).
    static std::string titleOf(int index);
    // The own place text: "> 500", the place, or "--" where the player is not ranked.
    static std::string ownPlaceText(int index, int selfRank, const std::map<int, int>& jobs);
    // "Lv.%d %s" and the player's jobs in brackets.
    static std::string ownLineText(int level, const std::string& name, const std::map<int, int>& jobs);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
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
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pTitle; }
    engine::CCLabelTTF* getLvNameLabel() const { return m_pLvName; }
    engine::CCLabelTTF* getPowerLabel() const { return m_pPower; }
    engine::CCLabelTTF* getHonorLabel() const { return m_pMyHonorValue; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::CCNode* getFightNode() const { return m_pFightNode; }
    engine::CCNode* getHonorNode() const { return m_pMyHonorNode; }
    int getRowCount() const { return m_nRowCount; }
    int getBuiltRowCount() const { return m_nBuiltRows; }
    // The row of index `idx` while it is on screen, else null.
    CRankinglistRankContent* rowAt(unsigned int idx) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CRankinglistRankPage() = default;

    void _initOwnLine();
    void _initTable();
    CRankinglistRankContent* _buildRow();

    engine::CCLabelTTF* m_pTitle = nullptr;                       // retained
    engine::CCNode* m_pRolePortrait = nullptr;                    // retained
    engine::CCNode* m_pFightNode = nullptr;                       // retained
    engine::CCNode* m_pMyHonorNode = nullptr;                     // retained
    engine::CCLabelTTF* m_pLvName = nullptr;                      // retained
    engine::CCLabelTTF* m_pPower = nullptr;                       // retained
    engine::CCLabelTTF* m_pMyHonorValue = nullptr;                // retained
    engine::CCLabelTTF* m_pRank = nullptr;                        // retained
    engine::CCLabelTTF* m_pAwardContentTTF = nullptr;             // retained
    engine::CCNode* m_pTabArenaView = nullptr;                    // retained
    engine::CCNode* m_pRankListViewRoot = nullptr;                // retained
    engine::CCLabelTTF* m_pRankFirTip = nullptr;                  // retained
    engine::extension::CCControlButton* m_pCloseButton = nullptr; // retained
    engine::extension::CCTableView* m_pTableView = nullptr;       // a child of the list root
    std::vector<RANKINGLISTPAGEINFO> m_titles;
    std::vector<AreanFightInfo> m_rows;
    engine::CCSize m_rowSize;
    int m_nRowCount = 0;
    int m_nBuiltRows = 0;
    bool m_bEntered = false;
};

#endif
