#ifndef CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE_H
#define CLASSES_UI_LAYOUT_SHOP_CFAIRPAGE_H

#include "CCBFactory.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
} // namespace engine

class OPShopInfoRet;
class CFairPage3;

// The shop frame, page 91 ("FairPage"), loaded into the main frame's page slot with the parsed
// shop information (70002) as its data: the tabs of its content node (the item shop tagged 1;
// the coin purchase and the coupon draw, tags 2 and 3, arrive with their pages) take their
// share of that reply while the page is built, before anything enters; above them the coins,
// diamonds and VIP level, read from the player store and kept current from the bus; help and
// close. The frame keeps no copy of the reply. Main thread only.
class CFairPage : public engine::CCLayer,
                  public engine::extension::CCBSelectorResolver,
                  public engine::extension::CCBMemberVariableAssigner,
                  public engine::extension::CCNodeLoaderListener,
                  public CNetworkDataDelegate,
                  public CNotificationDelegate,
                  public CCCBDelegate {
public:
    static constexpr int kShopInfoReply = 70002;
    static constexpr int kContentTag = 3;
    static constexpr int kItemShopTag = 1;
    static constexpr int kCoinShopTag = 2;
    static constexpr int kDrawTag = 3;
    static constexpr int kTouchPriority = -1;
    static constexpr int kHelpTopic = 4;
    static constexpr const char* kVipFont = "wenzi.fnt";

    static CFairPage* create();
    ~CFairPage() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Claims nothing: every touch goes on to the controls below.
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    // A `const OPShopInfoRet*` or null; the reply lives only while the main frame handles it.
    void importData(void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    engine::CCNode* getContent() const { return m_pccbContent; }
    engine::CCLabelTTF* getSilverLabel() const { return m_pccbSilver; }
    engine::CCLabelTTF* getGoldLabel() const { return m_pccbGold; }
    engine::CCNode* getPosVIP() const { return m_pccbPosVIP; }
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLevel; }
    // The item shop tab, or null when the layout lacks it.
    CFairPage3* getItemShop() const;

private:
    CFairPage() = default;

    void _dispatchShopInfo(const OPShopInfoRet& info);
    void _chapmanLayer(const OPShopInfoRet& info);
    void _createVIPLevel();
    void _fillRoleInfor();
    void _fillSilver();
    void _fillGold();
    void _fillVipLevel();

    engine::CCNode* m_pccbContent = nullptr;    // retained
    engine::CCLabelTTF* m_pccbSilver = nullptr; // retained
    engine::CCLabelTTF* m_pccbGold = nullptr;   // retained
    engine::CCNode* m_pccbPosVIP = nullptr;     // retained
    // Made on the first entry, owned by the parent of the VIP mark.
    engine::CCLabelBMFont* m_pVipLevel = nullptr;
};

#endif
