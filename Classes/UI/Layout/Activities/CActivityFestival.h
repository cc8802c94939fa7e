#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYFESTIVAL_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYFESTIVAL_H

#include "Activities/ActivityCommon.h"
#include "Activities/CActivityFestivalContent.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Activity.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCSprite;
} // namespace engine

// The festival, page 27 ("ActivityFestival"): the running festival's picture, its buffs, the
// time left and one row (page 28) per reward step with its threshold and claim button. The
// festival shown is the first of the first info reply; when its time runs out the panel tells
// the main frame, asks again and tells it of every festival listed from then on. Opened by the
// activities page (its CActivityDelegate) or by the main frame (setCallback). Main thread only.
class CActivityFestival : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public engine::extension::CCTableViewDataSource,
                          public CNetworkDataDelegate,
                          public CNotificationDelegate,
                          public CActivityBase,
                          public CActivityFestivalContentDelegate {
public:
    static constexpr int kInfoRequest = 180011;
    static constexpr int kInfoReply = 180012;
    static constexpr int kClaimRequest = 180013;
    static constexpr int kClaimReply = 180014;
    static constexpr int kTablePriority = -230;
    static constexpr float kToastSeconds = 1.0f;

    static CActivityFestival* create();
    ~CActivityFestival() override;

    void setCallback(CActivityFestivalDelegate* callback) { m_pCallback = callback; }

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void activityFestival(int rewardId) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClickCharge(engine::CCObject* sender, unsigned int event);
    void _festivalTimeSchedule(float dt);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;

    // What tests and the benchmark read.
    engine::extension::CCTableView* getTable() const { return m_pFestivalTableView; }
    CActivityFestivalContent* rowAt(unsigned int index) const;
    engine::CCLabelTTF* getTimeLabel() const { return m_pccbFestivalTime; }
    engine::CCSprite* getFestivalIcon() const { return m_pccbFestivalIcon; }
    engine::CCNode* getBuffNode(int group) const { return group == 1 ? m_pccbBuffNode1 : m_pccbBuffNode2; }
    int getFestivalId() const { return m_nFestivalId; }
    const std::map<int32_t, FestivalInfo>& getFestivals() const { return m_mapFestivalInfo; }
    const std::vector<int32_t>& getGotRewardIds() const { return m_vecGotRewardId; }
    bool isFestivalOver() const { return m_bFestivalOver; }
    bool isRewardAvailable() const;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityFestival() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _sendFestivalInfo();
    void _closeEmpty(float dt);
    void _createFestivalIcon();
    void _createFestivalTime();
    void _timeView();
    void _festivalEnded();
    const FestivalInfo* _shownFestival() const;

    CActivityFestivalDelegate* m_pCallback = nullptr;
    engine::CCNode* m_pccbPosTable = nullptr;                       // retained
    engine::CCLabelTTF* m_pccbFestivalTime = nullptr;               // retained
    engine::CCSprite* m_pccbFestivalIcon = nullptr;                 // retained
    engine::CCNode* m_pccbBuffNode1 = nullptr;                      // retained
    engine::CCNode* m_pccbBuffNode2 = nullptr;                      // retained
    engine::CCSprite* m_pccbBuff1 = nullptr;                        // retained
    engine::CCSprite* m_pccbBuff2 = nullptr;                        // retained
    engine::CCSprite* m_pccbBuff3 = nullptr;                        // retained
    engine::extension::CCTableView* m_pFestivalTableView = nullptr; // a child of the list area's parent
    std::map<int32_t, FestivalInfo> m_mapFestivalInfo;
    std::vector<int32_t> m_vecGotRewardId;
    int32_t m_nFestivalId = 0;
    int32_t m_nRemainSecond = 0;
    int32_t m_nRewardId = 0;
    bool m_bFestivalOver = false;
    // The time left on the wall clock, so that time in the background counts; the second one
    // runs a second longer, when the end-of-count steps are due.
    CWallCountdown m_remain;
    CWallCountdown m_endSteps;
};

#endif
