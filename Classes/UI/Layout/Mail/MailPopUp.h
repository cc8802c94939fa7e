/*
 * Declares the mail box popup, which plays several roles in one object. The layout reader
 * callbacks bind its panel and scroll view, and the network delegate receives the mail replies.
 * The table data source and delegate feed m_mails into the table, and the row callback lets each
 * CMailContent reach back to the popup. Each reply id here is its request id plus one, pairing
 * with CMailContent's ids: 100003 to 100004, 100005 to 100006, 100007 to 100008, 100011 to 100012,
 * and 100001 to 100002 for the list.
 */
#ifndef CLASSES_UI_LAYOUT_MAIL_MAILPOPUP_H
#define CLASSES_UI_LAYOUT_MAIL_MAILPOPUP_H

#include "Mail/MailContent.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Email.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The mail box, page 13 ("MailPopUp"), pushed by the main frame: the server's mails as rows, top
// down in the reply's order; claims and deletions drop their row once the server agrees; the
// unread-mail badge follows the list and each claim. Modal; closed by its button, a touch outside
// its panel, or the battle page opening a private chat. Main thread only.
class CMailPopUp : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNetworkDataDelegate,
                   public engine::extension::CCTableViewDataSource,
                   public engine::extension::CCTableViewDelegate,
                   public CMailContent_Callback,
                   public CNotificationDelegate {
public:
    static constexpr int kListRequest = 100001;
    static constexpr int kListReply = 100002;
    static constexpr int kRewardReply = 100004;
    static constexpr int kDeleteReply = 100006;
    static constexpr int kShowReply = 100008;
    static constexpr int kBattleRecordReply = 100012;
    // Mails of this type count as unread for the badge centre.
    static constexpr int kNewMailType = 2;
    // Battles of this type get both side names on the replay page.
    static constexpr int kNamedBattleType = 5;
    // One above kControlPriority, so the popup's buttons and table see touches before its
    // catch-all handler.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // Tag of the table within the holder; rows reuse the number 100, but inside their own cells.
    static constexpr int kTableTag = 100;
    // This child must exist for onCreate_cell to add the table.
    static constexpr int kTableHolderTag = 1;
    static constexpr int kRowTag = 100;
    // Fixed row size used for every cell, and for the table cell size when the scroll view is
    // missing.
    static constexpr float kRowWidth = 525.0f;
    static constexpr float kRowHeight = 165.0f;

    static CMailPopUp* create();
    ~CMailPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose();
    // Called from onEnter; does nothing once the table exists, or while the holder or scroll view
    // is missing.
    virtual void onCreate_cell();
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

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

    // Null until onEnter has built the table.
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    const std::vector<MailInfo>& getMails() const { return m_mails; }
    // The row of `index` while it is on screen, else null.
    CMailContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CMailPopUp() = default;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onList(const std::string& body);
    void _onReward(const std::string& body);
    void _onDelete(const std::string& body);
    void _onBattleRecord(const std::string& body);
    void _showRewardEffect(const MailInfo& mail);
    void _reload();

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::extension::CCScale9Sprite* m_layoutListView = nullptr;
    // Not retained here; the holder node keeps it as a child.
    engine::extension::CCTableView* m_pTable = nullptr;
    // Supplies the table's view size and position; the table is added to the holder, not to this
    // layer.
    engine::CCLayer* m_scrolView = nullptr;
    // The mails in table order. Each list reply replaces it, and agreed claims and deletions
    // shorten it.
    std::vector<MailInfo> m_mails;
};

#endif
