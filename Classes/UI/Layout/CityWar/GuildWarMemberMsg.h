#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMBERMSG_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMBERMSG_H

#include "CCBFactory.h"
#include "CityWar/GuildWarMemberMsgDelegate.h"
#include "CityWar/GuildWarMemeberMsgContent.h"
#include "CityWar/GuildWarSelectMember.h"
#include "Frame/MessageBox.h"
#include "HostHandle.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CityWar.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The guild's three city war teams, page 74 ("GuildWarMemberSetPopup"): one tab per team (1 front,
// 2 centre, 3 back) lists its fighters; the shown team's total fight value and head count; a fill
// and a member chooser for the leader and vice-leader; a kick after a confirmation; the rules
// text. The server owns the teams: each of the four replies is the whole new list of one team and
// replaces the list of the tab shown when it arrives. Modal; closed by its button (telling the
// opener, when one passed a reference to itself as the page data) or by event 32. Main thread
// only.
class CGuildWarMemberMsg : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDataSource,
                           public engine::extension::CCTableViewDelegate,
                           public CNetworkDataDelegate,
                           public CCGuildWarMemberMsgContentDelegate,
                           public CGuildWarSelectMemberDelegate,
                           public CMessageBoxDelegate,
                           public CNotificationDelegate,
                           public CCCBDelegate {
public:
    static constexpr int kGetInfoRequest = 200011;
    static constexpr int kGetInfoReply = 200012;
    static constexpr int kAutoSelectRequest = 200013;
    static constexpr int kAutoSelectReply = 200014;
    static constexpr int kSelectRequest = 200017;
    static constexpr int kSelectReply = 200018;
    static constexpr int kKickRequest = 200019;
    static constexpr int kKickReply = 200020;
    static constexpr int kTouchPriority = -231;
    static constexpr int kControlPriority = -232;
    // Buttons of the popup and of its children take kControlPriority.
    static constexpr int kButtonDepth = 2;
    static constexpr int kTeamCount = 3;
    static constexpr int kTeamSize = 5;
    static constexpr float kRowWidth = 580.0f;
    static constexpr float kFirstRowHeight = 128.0f;
    static constexpr float kRowHeight = 135.0f;

    static CGuildWarMemberMsg* create();
    ~CGuildWarMemberMsg() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // DATA: a CHostRef<CGuildWarMemberMsgDelegate> to the opener, copied at once, or null.
    void importData(void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void kickMemberFromCityWar(long long playerId) override;
    void selectMemberForCityWar(long long playerId) override;
    int getTeamOrderForCityWar() override;

    // The total label's text for a team's list: "%d (%d/5)"; the 5 is text only.
    static std::string fightSumText(const std::vector<CityWarMemberInfo>& team);
    // The rules text under the list: two paragraphs of "Font_18" runs; constant.
    static std::string applyDescMarkup();

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickFront(engine::CCObject* sender, unsigned int event);
    void _onClickCenter(engine::CCObject* sender, unsigned int event);
    void _onClickBack(engine::CCObject* sender, unsigned int event);
    void _onClickAutoAdd(engine::CCObject* sender, unsigned int event);
    void _onClickChooseMember(engine::CCObject* sender, unsigned int event);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellHighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read. Team orders are 1 to 3.
    engine::extension::CCTableView* getTeamTable(int teamOrder) const;
    const std::vector<CityWarMemberInfo>* getTeam(int teamOrder) const;
    engine::CCLabelTTF* getFightLabel() const { return m_pccbTxtFight; }
    engine::CCNode* getApplyDescHolder() const { return m_pccbPosApplyDesc; }
    engine::extension::CCControlButton* getTabButton(int teamOrder) const;
    long long getKickTarget() const { return m_kickTarget; }
    // The fighter cell of row `index` of the shown team while it is on screen, else null.
    CGuildWarMemeberMsgContent* cellAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarMemberMsg() : m_selectHost(this) {}

    void _initTables();
    void _clickTab(int teamOrder);
    void _initApplyDesc();
    void _showFightValue();
    // The list of a table view or of a team order; null for any other.
    std::vector<CityWarMemberInfo>* _teamOfTable(engine::extension::CCTableView* table);
    std::vector<CityWarMemberInfo>* _shownTeam();
    // Only the leader (2) and vice-leader (1) may fill or choose; the server checks again.
    static bool _mayManageTeams();

    engine::CCNode* m_pccbPosTable = nullptr;                      // retained
    engine::extension::CCControlButton* m_pccbBtnFront = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbBtnCenter = nullptr; // retained
    engine::extension::CCControlButton* m_pccbBtnBack = nullptr;   // retained
    engine::CCLabelTTF* m_pccbTxtFight = nullptr;                  // retained
    engine::CCNode* m_pccbPosApplyDesc = nullptr;                  // retained
    // Children of the placeholder's parent.
    engine::extension::CCTableView* m_pTables[kTeamCount] = {};
    std::vector<CityWarMemberInfo> m_teams[kTeamCount];
    // The opener (the city view), told when the player closes this popup; may be gone first.
    CHostRef<CGuildWarMemberMsgDelegate> m_opener;
    long long m_kickTarget = 0;
    // The open kick box's; 0 while none is open.
    unsigned long m_kickDialogId = 0;
    int m_teamOrder = 1;
    // The member chooser over this popup may outlive it (event 32 closes only this one).
    CHostAnchor<CGuildWarSelectMemberDelegate> m_selectHost;
};

#endif
