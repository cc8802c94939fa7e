#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDSHOPCONTENT_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDSHOPCONTENT_H

#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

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

// Told when a guild shop cell's buy button is pressed.
class CGuildShopContentDelegate {
public:
    CGuildShopContentDelegate() = default;
    virtual ~CGuildShopContentDelegate() = default;
    virtual void guildShopExchange(const AllianceItems& item) = 0;
};

// One cell of the guild shop, page 69 ("GuildShopContentItem"): the item's icon, name, count and
// price in contribution, and the buy button. An item the item table lacks keeps the layout's
// texts and icon.
class CGuildShopContent : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public CNetworkDataDelegate {
public:
    static constexpr int kControlPriority = -230;
    static constexpr const char* kIconFolder = "ccbResources/resources/item/";

    static CGuildShopContent* create();
    ~CGuildShopContent() override;

    // DELEGATE is not owned: the popup that builds the cell outlives it.
    void setContent(const AllianceItems& item, CGuildShopContentDelegate* delegate);
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    void _onClickBuy(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCSprite* getHead() const { return m_pccbHead; }
    engine::CCLabelTTF* getNumberLabel() const { return m_pccbNumber; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getContributionLabel() const { return m_pccbContribution; }
    engine::extension::CCControlButton* getBuyButton() const { return m_pccbBuy; }
    const AllianceItems& getItem() const { return m_item; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildShopContent() = default;

    engine::CCSprite* m_pccbHead = nullptr;                  // retained
    engine::CCLabelTTF* m_pccbNumber = nullptr;              // retained
    engine::CCLabelTTF* m_pccbName = nullptr;                // retained
    engine::CCLabelTTF* m_pccbContribution = nullptr;        // retained
    engine::extension::CCControlButton* m_pccbBuy = nullptr; // retained
    AllianceItems m_item;
    CGuildShopContentDelegate* m_pDelegate = nullptr;
};

#endif
