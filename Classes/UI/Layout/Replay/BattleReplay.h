#ifndef CLASSES_UI_LAYOUT_REPLAY_BATTLEREPLAY_H
#define CLASSES_UI_LAYOUT_REPLAY_BATTLEREPLAY_H

#include "Battle/BattleControl.h"
#include "CCBFactory.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"

#include "Battle.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
} // namespace extension
} // namespace engine

class CBattleObject;

// The replay popup, page 113 ("BattleReplay"): plays one stored battle record on ten slots with
// its own log, side names, title and result tips, beside the battle page's idle fight (the
// controller keeps one record per layer). Openers push it with the record and may then set the
// side names. It hides the main scene while it is in the scene, swallows every touch at -231
// (its controls at -232), and leaves through the exit prompt or event 32. Main thread only.
class CBattleReplay : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener,
                      public engine::extension::CCTableViewDelegate,
                      public engine::extension::CCTableViewDataSource,
                      public CCCBDelegate,
                      public CBattleObjLayerDelegate,
                      public CMessageBoxDelegate,
                      public CNotificationDelegate {
public:
    static constexpr int kTouchPriority = -231;
    static constexpr int kChildrenTouchPriority = -232;
    static constexpr int kSlotCount = 10;

    // One log line; the label is retained while the line is kept.
    struct _Battle_LogInfo {
        std::string html;
        int height = 0;
        engine::extension::CCHTMLLabel* label = nullptr;
    };

    static CBattleReplay* create();
    ~CBattleReplay() override;

    // Page data: a BattleInfo, copied.
    void importData(void* data) override;
    void setLeftName(std::string name);
    void setRightName(std::string name);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    void onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count) override;
    void onBattleCompleted() override;
    void onPushBattleLog(std::string html) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    void onClickClose(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);
    void onSkip(engine::CCObject* sender, unsigned int event);
    void onReplay(engine::CCObject* sender, unsigned int event);
    void onLookRole(engine::CCObject* sender, unsigned int event);

    // What tests read.
    const BattleInfo& getBattleInfo() const { return m_battleInfo; }
    const std::vector<_Battle_LogInfo>& getBattleLogs() const { return m_battleLogs; }
    int getBattleLogTotalHeight() const { return m_nBattleLogTotal; }
    unsigned long getExitDialogId() const { return m_lExitDialogId; }
    engine::CCNode* getSlot(int pos) const;
    engine::CCNode* getFlagIconAnchor(int pos) const;
    engine::extension::CCTableView* getBattleLogView() const { return m_pBattleLogView; }
    engine::extension::CCControlButton* getSmallCloseButton() const { return m_pBtnSmallClose; }
    engine::extension::CCControlButton* getSkipButton() const { return m_pBtnSkip; }
    engine::extension::CCControlButton* getReplayButton() const { return m_pBtnReplay; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pBtnClose; }
    engine::CCLabelTTF* getLeftTeamName() const { return m_pLeftTeamName; }
    engine::CCLabelTTF* getRightTeamName() const { return m_pRightTeamName; }
    engine::CCLabelTTF* getLeftResultTip() const { return m_pLeftResultTip; }
    engine::CCLabelTTF* getRightResultTip() const { return m_pRightResultTip; }
    engine::CCLabelTTF* getTitle() const { return m_pTitle; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CBattleReplay() = default;

    void onInitTitle();
    void onInitTeamName();
    void _createBattleLogView();
    void adjustChildrenTouchPriority();
    void _applyBattleRole();
    void _loadBattleRole(CBattleObject* fighter);
    bool _isRole(CBattleObject* fighter);
    void showRoleIcon(CBattleObject* fighter, int pos);
    void _pushBattleLog(std::string html);
    void _clearBattleLog();
    void _releaseBattleLog();
    void _removeAllBattleRole();
    void _processBattleResult();
    void _showExitMessageBox();

    const int m_nBattleLogHeight = 25;
    const int m_nMinRowHeight = 30;

    std::vector<_Battle_LogInfo> m_battleLogs;
    int m_nBattleLogTotal = 0;
    unsigned long m_lExitDialogId = 0;
    // Whether the controller and the fighter manager hold a record under this popup.
    bool m_bRecordHeld = false;
    // Slots and marker anchors by position, each retained.
    std::map<int, engine::CCNode*> m_mapObjPosNode;
    std::map<int, engine::CCNode*> m_mapObjFlagIconNode;
    // Layout members, each retained.
    engine::extension::CCControlButton* m_pBtnSmallClose = nullptr;
    engine::extension::CCControlButton* m_pBtnSkip = nullptr;
    engine::extension::CCControlButton* m_pBtnReplay = nullptr;
    engine::extension::CCControlButton* m_pBtnClose = nullptr;
    engine::CCNode* m_pBattleLogRoot = nullptr;
    engine::CCLabelTTF* m_pLeftTeamName = nullptr;
    engine::CCLabelTTF* m_pRightTeamName = nullptr;
    engine::CCLabelTTF* m_pLeftResultTip = nullptr;
    engine::CCLabelTTF* m_pRightResultTip = nullptr;
    engine::CCLabelTTF* m_pTitle = nullptr;
    // A child of the log root; not retained.
    engine::extension::CCTableView* m_pBattleLogView = nullptr;
    BattleInfo m_battleInfo;
};

#endif
