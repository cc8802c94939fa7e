#ifndef CLASSES_UI_LAYOUT_SHOP_CSHOPVIEWINDETAIL_H
#define CLASSES_UI_LAYOUT_SHOP_CSHOPVIEWINDETAIL_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CItemView;

// The read-only description of an item, page 97 ("ShopViewInDetail"), pushed as a popup by the
// shop's cells and by pages of other features, which may set its title first: the item's icon,
// name and description. It takes every touch at -232 while open and closes on a touch beside
// its panel ("background"); its two close buttons ("onClickClose") answer first, at -233.
// Main thread only.
class CShopViewInDetail : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -232;
    static constexpr int kButtonPriority = -233;
    static constexpr int kItemKind = 3;

    static CShopViewInDetail* create();
    ~CShopViewInDetail() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    void setTitle(std::string title);
    // Kind 3 (an item) shows and fills the item section for the item id; any other kind leaves
    // the view with its title and frame only.
    void showDetail(int kind, int id);

    void _onClickClose(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::extension::CCScale9Sprite* getBackground() const { return m_pccbBackground; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pccbTitle; }
    engine::CCNode* getPosItem() const { return m_pccbPosItem; }
    engine::CCNode* getEquipSection() const { return m_pccbNodeEquip; }
    engine::CCNode* getItemSection() const { return m_pccbNodeItem; }
    engine::CCLabelTTF* getItemNameLabel() const { return m_pccbNameItem; }
    engine::CCLabelTTF* getItemDescriptionLabel() const { return m_pccbDecItem; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pccbClose; }
    engine::extension::CCControlButton* getSmallCloseButton() const { return m_pccbSmallClose; }
    // The item's icon once filled, else null; owned by the parent of the icon mark.
    CItemView* getItemIcon() const { return m_pItemIcon; }

private:
    CShopViewInDetail() = default;

    void _fillItemDetail(int id);

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pccbBackground = nullptr;
    engine::CCLabelTTF* m_pccbTitle = nullptr;
    engine::CCNode* m_pccbPosItem = nullptr;
    engine::CCNode* m_pccbNodeEquip = nullptr;
    engine::CCNode* m_pccbNodeItem = nullptr;
    engine::CCLabelTTF* m_pccbNameEquip = nullptr;
    engine::CCLabelTTF* m_pccbAttrEquip = nullptr;
    engine::CCLabelTTF* m_pccbPartEquip = nullptr;
    engine::CCLabelTTF* m_pccbTypeEquip = nullptr;
    engine::CCLabelTTF* m_pccbGoldEquip = nullptr;
    engine::CCLabelTTF* m_pccbNameItem = nullptr;
    engine::CCLabelTTF* m_pccbDecItem = nullptr;
    engine::extension::CCControlButton* m_pccbClose = nullptr;
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr;
    CItemView* m_pItemIcon = nullptr;
};

#endif
