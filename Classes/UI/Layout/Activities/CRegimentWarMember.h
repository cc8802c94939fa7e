/*
 * Declares the team popup and the row it lists, joined by a one-method delegate. A row knows only
 * the delegate, and the popup implements it, so each row's kick goes back to the popup that built
 * it. The popup is also the table's data source, the listener for its three reply ids and the
 * delegate of its own confirm box, so all of its state lives in one object. Request and reply ids
 * come in pairs.
 */
#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CREGIMENTWARMEMBER_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CREGIMENTWARMEMBER_H

#include "Frame/MessageBox.h"

#include "Network/NetworkCenter.h"

#include "BattleTeam.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Whom a member row asks to remove its member.
class CRegimentWarMemberContentDelegate {
public:
    virtual ~CRegimentWarMemberContentDelegate() = default;
    // Called with the row's stored player id when its kick button is pressed.
    virtual void kickMember(long long playerId) = 0;
};

// One member of the team, page 50 ("RegimentWarTeamContent"): head, name, fight value, office,
// up to five skill icons, the kick button (not on the leader's row) and the profile button.
class CRegimentWarMemberContent : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener {
public:
    // Sizes the skill arrays and the list of skill names; setContent shows no more skills than
    // this.
    static constexpr int kSkillSlots = 5;
    // The name column, left of the office.
    static constexpr float kNameWidth = 220.0f;

    static CRegimentWarMemberContent* create();
    ~CRegimentWarMemberContent() override;

    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Call after loading, since it writes into the bound nodes; the delegate is kept as a plain
    // pointer and is not owned.
    void setContent(const TeamMemberInfo& info, CRegimentWarMemberContentDelegate* delegate);
    void _onClickKick(engine::CCObject* sender, unsigned int event);
    void _memberInfo(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // 0 until setContent has run.
    long long getPlayerId() const { return m_playerId; }
    engine::CCSprite* getHead() const { return m_pccbHead; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }
    engine::CCLabelTTF* getRoleLabel() const { return m_pccbRole; }
    // An index outside 0 to 4 gives null rather than reading past the array.
    engine::CCSprite* getSkill(int slot) const { return slot >= 0 && slot < kSkillSlots ? m_pccbSkill[slot] : nullptr; }
    engine::extension::CCControlButton* getKickButton() const { return m_pccbKick; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRegimentWarMemberContent() = default;

    // Null until the layout binds them; the destructor hands each one back.
    engine::CCSprite* m_pccbHead = nullptr;
    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbFight = nullptr;
    engine::CCLabelTTF* m_pccbRole = nullptr;
    engine::CCSprite* m_pccbSkill[kSkillSlots] = {};
    engine::extension::CCControlButton* m_pccbKick = nullptr;
    // Read by the kick and profile buttons.
    long long m_playerId = 0;
    // The popup that built the row passes itself, so it must outlive the row.
    CRegimentWarMemberContentDelegate* m_pDelegate = nullptr;
};

// The team popup of a leader, page 49 ("RegimentWarTeamPage"), over the regiment war page: the
// members (150007, refreshed by 150011), their total fight value and head count, and the kick
// of a member for 20 diamonds (150009). Modal: it swallows the touches its rows and buttons do
// not take, so nothing of the page below can close the page under it. Main thread only.
class CRegimentWarMember : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public engine::extension::CCTableViewDataSource,
                           public CNetworkDataDelegate,
                           public CRegimentWarMemberContentDelegate,
                           public CMessageBoxDelegate {
public:
    // Each reply id is its request's plus one: 150007 gets 150008, 150009 gets 150010, 150011 gets
    // 150012.
    static constexpr int kListRequest = 150007;
    static constexpr int kListReply = 150008;
    static constexpr int kKickRequest = 150009;
    static constexpr int kKickReply = 150010;
    static constexpr int kRefreshRequest = 150011;
    static constexpr int kRefreshReply = 150012;
    // Compared with the player's diamonds before a kick box opens; the box text states the price
    // in its own words, so the two must change together.
    static constexpr int kKickPrice = 20;
    // The swallowing handler's priority; the dispatcher asks lower values first, so controls at
    // kControlPriority answer before it.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // Size of each member cell in the table.
    static constexpr float kRowWidth = 580.0f;
    static constexpr float kRowHeight = 128.0f;

    static CRegimentWarMember* create();
    ~CRegimentWarMember() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchCancelled(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // Handles the three reply ids in kReplies; other ids are ignored.
    void doWithNetworkData(int commandId, const std::string& body) override;
    void kickMember(long long playerId) override;
    // Acts only on the open kick box's id, and only once per box.
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickFresh(engine::CCObject* sender, unsigned int event);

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

    // What tests read.
    const OPMemberInfoRet& getMembers() const { return m_members; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }
    // Null before the first onEnter, or when posTable was not bound.
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    long long getKickTarget() const { return m_kickTarget; }
    // The row of `index` while it is on screen, else null.
    CRegimentWarMemberContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CRegimentWarMember() = default;

    void _fillMemberInfor();
    void _reload();

    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbFight = nullptr;
    engine::CCNode* m_pccbPosTable = nullptr;
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the popup
    // Replaced by list and refresh replies and trimmed by kick replies; the table count and the
    // totals line read it.
    OPMemberInfoRet m_members;
    // Set by kickMember and read when OK is pressed; a later kickMember overwrites it, so only the
    // latest box counts.
    long long m_kickTarget = 0;
    // The open kick box's; 0 while none is open.
    unsigned long m_kickDialogId = 0;
};

#endif
