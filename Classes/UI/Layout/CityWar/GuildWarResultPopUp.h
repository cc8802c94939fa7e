/*
 * Declares two city war layers and a small helper that picks a side's result text and colour.
 * CGuildWarResultPopUp keeps a copy of the war reply. It fills its own guild labels through its
 * setters and serves bout rows to its table through the table data source and delegate overrides.
 * Each row is a CGuildWarResultContent that is given its labels and a BattleInfo copy, and whose
 * look button plays that bout. Both layers are built only through createLayoutNode, because their
 * constructors are private. The layout reader binds the label and button pointers through
 * onAssignCCBMemberVariable before onNodeLoaded runs.
 */
#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARRESULTPOPUP_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARRESULTPOPUP_H

#include "CCBFactory.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CityWar.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "ccTypes.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// A side's result against the winner's name: an exact comparison, so a winner matching neither
// side leaves both at "失败".
struct CityWarSideResult {
    // Points at static text; the caller does not own it and must not free it.
    const char* text;
    // The colour the result label is given next to the text.
    engine::ccColor3B colour;
};
// Compares side with winner and returns the pair to show for that side.
CityWarSideResult cityWarSideResult(const std::string& side, const std::string& winner);

// One bout of a city's last war, page 81 ("GuildWarResultContent"): its number, the two sides
// with their results, and the replay of its fight (page 113).
class CGuildWarResultContent : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kCityWarBattle = 5;

    // Goes through createLayoutNode, the only way in, because the constructor is private.
    static CGuildWarResultContent* create();
    ~CGuildWarResultContent() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void setFriendName(const std::string& name);
    void setEnemyName(const std::string& name);
    void setLeftResult(const std::string& text);
    void setRightResult(const std::string& text);
    void setLeftResultColor(const engine::ccColor3B& colour);
    void setRightResultColor(const engine::ccColor3B& colour);
    void setRound(int round);
    // Stores a full copy, so the row does not depend on the caller's reply staying alive.
    void setBattleInfo(const BattleInfo& battle) { m_battle = battle; }

    // The look button's handler, bound to it by onResolveCCBCCControlSelector.
    void _onLook(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    // Returns true only when pMemberVariableName names one of this row's pointers and pNode is
    // bound to it.
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::extension::CCControlButton* getLookButton() const { return m_pBtnLook; }
    engine::CCLabelTTF* getFriendName() const { return m_pFriendName; }
    engine::CCLabelTTF* getEnemyName() const { return m_pEnemyName; }
    engine::CCLabelTTF* getFriendResult() const { return m_pFriendResult; }
    engine::CCLabelTTF* getEnemyResult() const { return m_pEnemyResult; }
    engine::CCLabelTTF* getRound() const { return m_pRound; }
    const BattleInfo& getBattleInfo() const { return m_battle; }

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private so that every instance is made by createLayoutNode, which loads the page layout.
    CGuildWarResultContent() = default;

    // Stays null until the layout binds it, so every use must check it first.
    engine::extension::CCControlButton* m_pBtnLook = nullptr;
    engine::CCLabelTTF* m_pFriendName = nullptr;
    engine::CCLabelTTF* m_pEnemyName = nullptr;
    engine::CCLabelTTF* m_pFriendResult = nullptr;
    engine::CCLabelTTF* m_pEnemyResult = nullptr;
    engine::CCLabelTTF* m_pRound = nullptr;
    // Empty until setBattleInfo is called, so a look before that has no fight to show.
    BattleInfo m_battle;
};

// The results of a city's last war, page 80 ("GuildWarResultPopUp"), pushed by the city view with
// the reply 200010, which it copies: the two guilds and their results, then one row per bout in
// the server's order. Modal; closed by either button or a private chat opening. Sends nothing.
class CGuildWarResultPopUp : public engine::CCLayer,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener,
                             public engine::extension::CCTableViewDelegate,
                             public engine::extension::CCTableViewDataSource,
                             public CNetworkDataDelegate,
                             public CCCBDelegate,
                             public CNotificationDelegate {
public:
    // The layer's own targeted touch priority. The engine hands touches to lower values first.
    static constexpr int kTouchPriority = -230;
    // One below kTouchPriority, so the popup's buttons are offered a touch before the layer's
    // handler claims it.
    static constexpr int kControlPriority = -231;

    static CGuildWarResultPopUp* create();
    ~CGuildWarResultPopUp() override;

    // Takes the reply that the city view passes in and copies it into m_reply. The popup keeps
    // nothing that points back into the caller's data.
    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void setFriendName(const std::string& name);
    void setEnemyName(const std::string& name);
    void setLeftResult(const std::string& text);
    void setRightResult(const std::string& text);
    void setLeftResultColor(const engine::ccColor3B& colour);
    void setRightResultColor(const engine::ccColor3B& colour);

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    // Closes the popup when the notice of a private chat opening arrives. It sends no request of
    // its own.
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // Every bout row has the same size, so idx does not change the result.
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    // Counts the bout rows, one for each bout in the copied reply.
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
    engine::CCLabelTTF* getFriendName() const { return m_pFriendName; }
    engine::CCLabelTTF* getEnemyName() const { return m_pEnemyName; }
    engine::CCLabelTTF* getFriendResult() const { return m_pFriendResult; }
    engine::CCLabelTTF* getEnemyResult() const { return m_pEnemyResult; }
    const OPCityWarViewRet& getReply() const { return m_reply; }
    // The bout row of INDEX while it is on screen, else null.
    CGuildWarResultContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarResultPopUp() = default;

    // Builds the table at the place the layout keeps for it.
    void _createTableView();
    // Fills the two guild names and results from m_reply through the setters.
    void _initBaseInfoView();

    engine::extension::CCControlButton* m_pBtnClose = nullptr;
    engine::extension::CCControlButton* m_pBtnOK = nullptr;
    engine::extension::CCTableView* m_pTable = nullptr;
    // A layout placeholder that gives the table its place.
    engine::CCNode* m_pTableViewNode = nullptr;
    engine::CCLabelTTF* m_pFriendName = nullptr;
    engine::CCLabelTTF* m_pEnemyName = nullptr;
    engine::CCLabelTTF* m_pFriendResult = nullptr;
    engine::CCLabelTTF* m_pEnemyResult = nullptr;
    engine::CCSize m_rowSize;
    int m_rowCount = 0;
    // The copy made by importData that every row and label is read from.
    OPCityWarViewRet m_reply;
};

#endif
