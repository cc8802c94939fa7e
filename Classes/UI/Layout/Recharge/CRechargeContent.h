#ifndef CLASSES_UI_LAYOUT_RECHARGE_CRECHARGECONTENT_H
#define CLASSES_UI_LAYOUT_RECHARGE_CRECHARGECONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told when a product cell's buy button is tapped, with the store product id. The popup that
// builds the cells outlives them; never deleted through this interface.
class CRechargeContentDelegate {
public:
    virtual void onClickCRechargeContentCallBack(int productId) = 0;

protected:
    ~CRechargeContentDelegate() = default;
};

// One recharge product of the popup's grid, page 11 ("RechargeContent"): icon, title, price in
// yuan, the first-recharge mark and the buy button. Main thread only.
class CRechargeContent : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kControlPriority = -230;

    static CRechargeContent* create();
    ~CRechargeContent() override;

    void onEnter() override;

    void setProductId(int productId) { m_nProductId = productId; }
    int getProductId() const { return m_nProductId; }
    void setName(const char* name);
    // Shown as "￥%d".
    void setPrice(int yuan);
    // An empty or unknown frame name keeps the picture the icon has.
    void setIcon(const char* frameName);
    void setDelegate(CRechargeContentDelegate* delegate) { m_pDelegate = delegate; }
    // Turns the first-recharge mark on for a product the player has not bought yet; never off.
    void updateFistPayTip();

    void onBuy(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::extension::CCControlButton* getBuyButton() const { return m_pBtnBuy; }
    engine::extension::CCScale9Sprite* getFavourableView() const { return m_favourableView; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getPriceLabel() const { return m_pPrice; }
    engine::CCSprite* getIcon() const { return m_pIcon; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRechargeContent() = default;

    CRechargeContentDelegate* m_pDelegate = nullptr;
    engine::extension::CCControlButton* m_pBtnBuy = nullptr;       // retained
    engine::extension::CCScale9Sprite* m_favourableView = nullptr; // retained
    engine::CCLabelTTF* m_pName = nullptr;                         // retained
    engine::CCLabelTTF* m_pPrice = nullptr;                        // retained
    engine::CCSprite* m_pIcon = nullptr;                           // retained
    int m_nProductId = 0;
};

#endif
