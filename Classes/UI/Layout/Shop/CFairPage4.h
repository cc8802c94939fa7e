#ifndef CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE4_H
#define CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE4_H

#include "AwaitedReplies.h"
#include "Frame/MessageBox.h"
#include "WallCountdown.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Shop.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
} // namespace engine

// The coupon draw, page 95 ("FairPage4"), the shop frame's third tab (tag 3 under the frame's
// content node): one prize drawn by the server for diamonds, for nothing when the free draw is
// due, or for coupons (70015 → 70016); the countdown to the free draw, the diamond draws bought
// against the VIP level's limit, the coupons owned, and the prize list (page 96). The server
// picks the prize and charges the price; the page checks the preconditions, shows what was won
// and stores a won piece of equipment. The frame hands it its draw state through dataInfo,
// before the page enters. Main thread only.
class CFairPage4 : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNetworkDataDelegate,
                   public CMessageBoxDelegate,
                   public CNotificationDelegate {
public:
    static constexpr int kDrawRequest = 70015;
    static constexpr int kDrawReply = 70016;
    // The draw kinds of a request.
    static constexpr int kCouponGold = 1;
    static constexpr int kCouponLottery = 2;
    static constexpr int kCouponFree = 3;
    // Coupons are the props of this item type.
    static constexpr int kCouponItemType = 1;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr int kPrizeListData = 1;

    static CFairPage4* create();
    ~CFairPage4() override;

    void onEnter() override;
    void onExit() override;

    // The host's entry: replaces the draw state and shows it.
    void dataInfo(const ShopCouponInfo& info);

    void _onChapmanTag(engine::CCObject* sender, unsigned int event);
    void _onClickBuyMoney(engine::CCObject* sender, unsigned int event);
    void _onClickBetTag(engine::CCObject* sender, unsigned int event);
    void _onClickBetGold(engine::CCObject* sender, unsigned int event);
    void _onClickBetPrize(engine::CCObject* sender, unsigned int event);
    void _onClickArtifactList(engine::CCObject* sender, unsigned int event);
    // The countdown's text, every second while it runs.
    void _freeTimeSchedule(float dt);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    engine::CCLabelTTF* getPrizeAccountLabel() const { return m_pccbPrizeAccount; }
    engine::CCLabelTTF* getBetGoldenLabel() const { return m_pccbBetGolden; }
    engine::CCLabelTTF* getBetPrizeLabel() const { return m_pccbBetPrize; }
    engine::CCLabelTTF* getFreeTimeLabel() const { return m_pfreeTime; }
    engine::CCLabelTTF* getBuyCountLabel() const { return m_pccbBuyCount; }
    const ShopCouponInfo& getCouponInfo() const { return m_couponInfo; }
    // Seconds left until the free draw, 0 when it is due.
    int64_t getCountdown() { return m_countdown.remainingSeconds(); }
    bool isTicking() const;
    int getCouponsOwned() const { return m_couponsOwned; }
    unsigned long getGoldDialogId() const { return m_goldDialogId; }
    unsigned long getPrizeDialogId() const { return m_prizeDialogId; }

private:
    CFairPage4() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _showPrizeInfor();
    void _showCouponsOwned();
    void _showFreeState();
    void _showDrawResult(const OPShopCouponLotteryRet& reply);
    void _sendDraw(int type);

    engine::CCLabelTTF* m_pccbPrizeAccount = nullptr; // retained
    engine::CCLabelTTF* m_pccbBetGolden = nullptr;    // retained
    engine::CCLabelTTF* m_pccbBetPrize = nullptr;     // retained
    engine::CCLabelTTF* m_pfreeTime = nullptr;        // retained
    engine::CCLabelTTF* m_pccbBuyCount = nullptr;     // retained
    ShopCouponInfo m_couponInfo;
    CWallCountdown m_countdown;
    int m_couponsOwned = 0;
    unsigned long m_goldDialogId = 0;
    unsigned long m_prizeDialogId = 0;
    CAwaitedReplies m_awaitedDraws{"CFairPage4: draw"};
};

#endif
