#ifndef CLASSES_UI_LAYOUT_GIFTS_CHONOREXCHANGEPOPUP_H
#define CLASSES_UI_LAYOUT_GIFTS_CHONOREXCHANGEPOPUP_H

#include "Frame/MessageBox.h"
#include "Gifts/CHonorExchangeContent.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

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
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The honor exchange, page 43 ("HonorExchangePopup"): the suit pieces that fit the player's
// level (rebuilt on event 2), one row each, and the player's honor (kept current by event 36).
// An exchange is sent as 90011; a confirmation lowers the honor by the price and announces the
// piece. Modal at -230; a touch outside the panel closes it. Main thread only.
class CHonorExchangePopup : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener,
                            public engine::extension::CCTableViewDataSource,
                            public CNetworkDataDelegate,
                            public CNotificationDelegate,
                            public CMessageBoxDelegate,
                            public CHonorExchangeContentDelegate {
public:
    static constexpr int kRequest = 90011;
    static constexpr int kReply = 90012;
    static constexpr int kTouchPriority = -230;
    static constexpr int kControlPriority = -231;
    static constexpr float kRowWidth = 480.0f;
    static constexpr float kRowHeight = 140.0f;
    static constexpr float kToastSeconds = 2.0f;

    static CHonorExchangePopup* create();
    ~CHonorExchangePopup() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onOk(engine::CCObject* sender, unsigned int event);
    void onGoldFuse(engine::CCObject* sender, unsigned int event);

    void onSuitExchangeCallBack(int equipId, int honorCost) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    // One floating line: "获得 Lv.%d %s", red for an artifact, else cyan; empty without a record.
    static void showHonorAward(int equipId);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::vector<int>& getSuitList() const { return m_suitList; }
    engine::extension::CCTableView* getTable() const { return m_pTableView; }
    engine::CCLabelTTF* getHonorLabel() const { return m_honorValue; }
    engine::CCLabelTTF* getNoEquipTip() const { return m_noEquipTip; }
    // The row of list entry `index` while its cell is on screen, else null.
    CHonorExchangeContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CHonorExchangePopup() = default;

    void _myHonorValueView();
    // The suit pieces of the player's level: the list, or the tip when none fits. Entering again
    // (the scene came back) reads the level afresh, as event 2 does.
    void _showSuitList();
    void _createTableView();

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr; // retained
    engine::CCLabelTTF* m_honorValue = nullptr;                 // retained
    engine::CCLabelTTF* m_noEquipTip = nullptr;                 // retained
    engine::CCNode* m_honorList = nullptr;                      // retained
    engine::extension::CCTableView* m_pTableView = nullptr;     // a child of the list frame's parent
    int m_exchangeCost = 0;
    int m_exchangeEquipId = 0;
    std::vector<int> m_suitList;
};

#endif
