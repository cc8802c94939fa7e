#ifndef CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYMONTHCARD_H
#define CLASSES_UI_LAYOUT_ACTIVITIES_CACTIVITYMONTHCARD_H

#include "Activities/ActivityCommon.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The month card, page 29 ("ActivitiesMonthlyWelfare"): the daily reward of the first month-card
// record in four slots; a holder claims it while the server allows, a player without a card is
// sent to the recharge popup. Opened by the activities page. Main thread only.
class CActivityMonthCard : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener,
                           public CNetworkDataDelegate,
                           public CNotificationDelegate,
                           public CMessageBoxDelegate,
                           public CActivityBase {
public:
    static constexpr int kInfoRequest = 180001;
    static constexpr int kInfoReply = 180002;
    static constexpr int kClaimRequest = 180003;
    static constexpr int kClaimReply = 180004;
    // The activity type of the reward table and of the info request.
    static constexpr int kActivityMonthCard = 7;
    static constexpr int kSlots = 4;

    static CActivityMonthCard* create();
    ~CActivityMonthCard() override;

    void onEnter() override;
    void onExit() override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickPayment(engine::CCObject* sender, unsigned int event);
    void _onClickBuyMonthCard(engine::CCObject* sender, unsigned int event);
    void _onClickGetAward(engine::CCObject* sender, unsigned int event);

    // What tests read.
    engine::extension::CCControlButton* getBuyButton() const { return m_pBuyMonthCard; }
    engine::extension::CCControlButton* getClaimButton() const { return m_pChargeBut; }
    RewardSlot getSlot(int i) { return _slotMembers().at(i); }
    int getRecordId() const { return m_nRecordId; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CActivityMonthCard() = default;
    template <typename T>
    friend T* createLayoutNode();

    // The buttons from the card time; with a card and `ask`, the server is asked whether the
    // reward may be claimed now.
    void _setButtons(bool ask);
    // The slots from the first month-card record.
    void _commont();
    RewardSlotMembers _slotMembers();

    engine::extension::CCControlButton* m_pBuyMonthCard = nullptr; // retained
    engine::extension::CCControlButton* m_pChargeBut = nullptr;    // retained
    engine::CCNode* m_pccbContent[kSlots] = {};                    // retained
    engine::CCNode* m_pccbViewContent[kSlots] = {};                // retained
    engine::CCNode* m_pccbItemNode[kSlots] = {};                   // retained
    engine::CCSprite* m_pccbContentSprite[kSlots] = {};            // retained
    engine::CCLabelTTF* m_pccbContentDec[kSlots] = {};             // retained
    engine::CCLabelTTF* m_pccbContentCount[kSlots] = {};           // retained
    int m_nRecordId = 0;
};

#endif
