#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDMANAGERMEMBER_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDMANAGERMEMBER_H

#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Guild/CGuildPage.h"
#include "Guild/GuildMemberOperation.h"
#include "HostHandle.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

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
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CGuildMemberContent;

// The guild members, page 62 ("GuildMembersPopUp"), over the guild page: every member (120017 →
// 120018) by office, then by time offline; leaving the guild (120019 → 120020), the
// administration popup for the two offices, and a member's operation popup, whose kicks and
// office changes update the list in place. Its host (the page data, a
// CHostRef<CGuildMangerMemberDelegate>, copied) hears of a leave, a kick and a closed
// administration while it is still there. A touch outside the frame or event 32 closes it.
// Main thread only.
class CGuildMangerMember : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDataSource,
                           public engine::extension::CCTableViewDelegate,
                           public CNetworkDataDelegate,
                           public CGuildMangerDelegate,
                           public CCCBDelegate,
                           public CMessageBoxDelegate,
                           public CGuildMemberOperationDelegate,
                           public CNotificationDelegate {
public:
    static constexpr int kListRequest = 120017;
    static constexpr int kListReply = 120018;
    static constexpr int kLeaveRequest = 120019;
    static constexpr int kLeaveReply = 120020;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kRowWidth = 553.0f;
    static constexpr float kRowHeight = 45.0f;
    static constexpr const char* kLeaveQuestion = "你将不能在24小时内加入任何公会，确定退出么？";

    static CGuildMangerMember* create();
    ~CGuildMangerMember() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickExitGuild(engine::CCObject* sender, unsigned int event);
    void _onClickManage(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void completeGuildSetting() override;
    void kickMember(long long memberId) override;
    void setSecondaryChair(long long memberId, bool make) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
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

    // Whether A goes before B: the higher office first, then the shorter time offline; a tie
    // keeps the reply's order under a stable sort.
    static bool sortMemberInfor(const MemberInfo& a, const MemberInfo& b);

    const std::vector<MemberInfo>& getMembers() const { return m_members; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    engine::extension::CCControlButton* getManageButton() const { return m_pccbManage; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getPeopleLabel() const { return m_pccbPeopleAccount; }
    CGuildMemberContent* rowAt(unsigned int index) const;
    // Opens the operation popup of the member at INDEX, as a tap on its row does.
    void openOperation(unsigned int index);
    long long builtRows() const { return m_builtRows; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildMangerMember() = default;

    void _createTableView();
    void _fillAllianceInfor();
    void _showPeopleCount();

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;     // retained
    engine::CCNode* m_pccbPosList = nullptr;                        // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained
    engine::extension::CCControlButton* m_pccbExitGuild = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbManage = nullptr;     // retained
    engine::CCLabelTTF* m_pccbLevel = nullptr;                      // retained
    engine::CCLabelTTF* m_pccbPeopleAccount = nullptr;              // retained
    engine::extension::CCTableView* m_pTable = nullptr;             // a child of the popup
    std::vector<MemberInfo> m_members;
    long long m_builtRows = 0;
    // The open leave box's; 0 while none is open.
    unsigned long m_leaveDialogId = 0;
    CHostRef<CGuildMangerMemberDelegate> m_host;
    // The administration and operation popups report through these; once this popup is gone
    // their reports reach no one.
    CHostAnchor<CGuildMangerDelegate> m_settingAnchor{this};
    CHostAnchor<CGuildMemberOperationDelegate> m_operationAnchor{this};
};

#endif
