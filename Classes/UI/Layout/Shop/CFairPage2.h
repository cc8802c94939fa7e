#ifndef CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE2_H
#define CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE2_H

#include "AwaitedReplies.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
} // namespace engine

class OPShopInfoRet;

// The coin purchase, page 92 ("FairPage2"), the shop frame's second tab (tag 2 under the frame's
// content node): a fixed amount of coins for diamonds, as many times a day as the server allows
// (70005 → 70006). The server charges and credits through its pushes; the page only checks
// that a purchase is left. The daily number of the player's VIP level is shown, never checked.
// A reply is shown once, and only for a purchase of this page.
// The frame hands it its data through dataInfo, before the page enters. Main thread only.
class CFairPage2 : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CNetworkDataDelegate {
public:
    static constexpr int kBuyRequest = 70005;
    static constexpr int kBuyReply = 70006;
    static constexpr int kBuyType = 1;
    static constexpr float kToastSeconds = 2.0f;

    static CFairPage2* create();
    ~CFairPage2() override;

    void onEnter() override;
    void onExit() override;

    // The frame's entry: coins per purchase, their price and the purchases left.
    void dataInfo(const OPShopInfoRet& info);

    void _onChapmanTag(engine::CCObject* sender, unsigned int event);
    void _onClickBetTag(engine::CCObject* sender, unsigned int event);
    void _onClickBuy(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCLabelTTF* getVipBuyCountLabel() const { return m_pccbVipBuyCount; }
    engine::CCLabelTTF* getSilverLabel() const { return m_pccbSilver; }
    engine::CCLabelTTF* getPriceLabel() const { return m_pccbPrice; }
    engine::CCLabelTTF* getRemaindCountLabel() const { return m_pccbRemaindCount; }
    int getSilver() const { return m_silver; }
    int getSilverBuyGolden() const { return m_silverBuyGolden; }
    int getCanBuyNums() const { return m_canBuyNums; }

private:
    CFairPage2() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _fillInfor();

    engine::CCLabelTTF* m_pccbVipBuyCount = nullptr;  // retained
    engine::CCLabelTTF* m_pccbSilver = nullptr;       // retained
    engine::CCLabelTTF* m_pccbPrice = nullptr;        // retained
    engine::CCLabelTTF* m_pccbRemaindCount = nullptr; // retained
    int32_t m_silver = 0;
    int32_t m_silverBuyGolden = 0;
    int32_t m_canBuyNums = 0;
    CAwaitedReplies m_awaitedPurchases{"CFairPage2: purchase"};
};

#endif
