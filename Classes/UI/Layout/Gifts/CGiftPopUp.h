#ifndef CLASSES_UI_LAYOUT_GIFTS_CGIFTPOPUP_H
#define CLASSES_UI_LAYOUT_GIFTS_CGIFTPOPUP_H

#include "Gifts/CGiftContent.h"

#include "Network/NetworkCenter.h"

#include "Task.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The gift popup, page 45 ("GiftPopUp"), opened by the main frame: the player's gift tasks
// (110001 on entering), finished ones first, each claimable (110003) with its rewards shown as
// floating lines; it keeps the badge centre's gift ids and the gift badge (event 23) in step
// with every list. It opens the CD-key popup (47) and the gift help. Modal at -229; a touch
// outside the panel closes it. Main thread only.
class CGiftPopUp : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public engine::extension::CCTableViewDataSource,
                   public engine::extension::CCTableViewDelegate,
                   public CGiftContentDelegate,
                   public CNetworkDataDelegate {
public:
    static constexpr int kListRequest = 110001;
    static constexpr int kListReply = 110002;
    static constexpr int kClaimRequest = 110003;
    static constexpr int kClaimReply = 110004;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kRowWidth = 500.0f;
    static constexpr float kRowHeight = 125.0f;
    static constexpr int kRowTag = 100;
    static constexpr int kHelpTopic = 1;

    // One floating line of a claimed reward.
    typedef std::pair<std::string, engine::ccColor3B> RewardLine;

    static CGiftPopUp* create();
    ~CGiftPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onCDchange(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClickReward(int taskId) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    // The floating lines of a task's rewards, one per entry in table order, empty ones included.
    static std::vector<RewardLine> rewardLines(const TASK_INFOR& task);
    // The task list of the process, finished tasks first: it outlives the popup.
    static const std::vector<TaskInfo>& taskList() { return m_vecTaskInfor; }

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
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
    engine::extension::CCScale9Sprite* getBackGround() const { return m_pBackGround; }
    int getClaimedTaskId() const { return m_nClaimedTaskId; }
    // The row of list entry `index` while its cell is on screen, else null.
    CGiftContent* rowAt(unsigned int index) const;

private:
    // Tests empty the process-wide list between cases.
    friend struct GiftPopUpTestAccess;
    template <typename T>
    friend T* createLayoutNode();
    CGiftPopUp() = default;

    void onCreate_cell();
    void _updateTaskList(const google::protobuf::RepeatedPtrField<TaskInfo>& tasks);
    void _showReward(const TASK_INFOR& task);

    static std::vector<TaskInfo> m_vecTaskInfor;

    engine::extension::CCControlButton* m_pccbClose = nullptr;    // retained
    engine::extension::CCControlButton* m_pccbExchange = nullptr; // retained
    engine::extension::CCControlButton* m_pccbHelp = nullptr;     // retained
    engine::CCLabelTTF* m_pccbNotice = nullptr;                   // retained
    engine::CCNode* m_pccbPosTable = nullptr;                     // retained
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;   // retained
    engine::extension::CCTableView* m_pTableView = nullptr;       // a child of the table frame's parent
    int m_nClaimedTaskId = 0;
};

#endif
