#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYEXTREMECARD_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_ACTIVITYEXTREMECARD_H

#include "Activities/ActivityCommon.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Activity.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The supreme card, page 36 ("ActivitiesSupremeWelfare"): two buttons to the recharge popup and,
// while the player holds a card, the time it still runs as a live countdown; buying is disabled
// until it ends. Opened by the activities page. Main thread only.
class ActivityExtremeCard : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener,
                            public CActivityBase,
                            public CNetworkDataDelegate,
                            public CNotificationDelegate {
public:
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    // The activity type of the info request.
    static constexpr int kActivitySuperCard = 9;
    static constexpr int kHelpTopic = 19;
    static constexpr float kTimeFontSize = 60.0f;
    static constexpr float kHiddenScale = 0.1f;
    static constexpr float kPopSeconds = 0.5f;

    static ActivityExtremeCard* create();
    ~ActivityExtremeCard() override;

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    bool ccTouchBegan(engine::CCTouch* touch, engine::CCEvent* event) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickBuyExtremeCard(engine::CCObject* sender, unsigned int event);
    void _onClickBuyExtremeCardAtOnce(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _schUpdateTime(float dt);

    // What tests read.
    engine::extension::CCControlButton* getBuyButton() const { return m_pButtonBuyExtremeCard; }
    engine::CCLabelTTF* getTimeLabel() const { return m_pccbTime; }
    long long getLastTime() const { return m_cardInfo.lasttime(); }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    ActivityExtremeCard() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _sendInfo();
    void _calTime();
    void _setBuyEnabled(bool enabled);

    engine::extension::CCControlButton* m_pButtonHelp = nullptr;           // retained
    engine::extension::CCControlButton* m_pButtonBuyExtremeCard = nullptr; // retained
    engine::extension::CCControlButton* m_pButtonClose = nullptr;          // retained
    engine::CCLabelTTF* m_pccbTime = nullptr;                              // retained
    OPActivityGetInfoRet m_cardInfo;
    // The card's end on the wall clock, so that time in the background counts.
    CWallCountdown m_remain;
};

#endif
