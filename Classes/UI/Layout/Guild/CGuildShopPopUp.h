#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDSHOPPOPUP_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDSHOPPOPUP_H

#include "Guild/GuildShopContent.h"
#include "TableGridView.h"

#include "Network/NetworkCenter.h"

#include "Alliance.pb.h"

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

// The guild shop, page 68 ("GuildShopPopUp"), modal over the guild page: the own guild record's
// shop items in three columns, exchanged for guild contribution (120015 → 120016). The popup
// checks the contribution, lowers the stored one on the server's answer and shows what was
// obtained; the offer is not redrawn. Main thread only.
class CGuildShopPopUp : public engine::CCLayer,
                        public engine::extension::CCBSelectorResolver,
                        public engine::extension::CCBMemberVariableAssigner,
                        public engine::extension::CCNodeLoaderListener,
                        public CNetworkDataDelegate,
                        public engine::extension::CCTableGridViewDataSource,
                        public CGuildShopContentDelegate {
public:
    static constexpr int kRequest = 120015;
    static constexpr int kReply = 120016;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr unsigned int kColumns = 3;
    static constexpr float kCellHeight = 220.0f;
    static constexpr float kToastSeconds = 2.0f;

    static CGuildShopPopUp* create();
    ~CGuildShopPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void guildShopExchange(const AllianceItems& item) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCLabelTTF* getContributionLabel() const { return m_pccbContribution; }
    engine::extension::TableGridView* getGrid() const { return m_pGrid; }
    // The cell page at column X, row Y, null when none is on screen.
    CGuildShopContent* cellAt(unsigned int x, unsigned int y) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildShopPopUp() = default;

    void _showContribution();

    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained
    engine::CCLabelTTF* m_pccbContribution = nullptr;               // retained
    engine::CCNode* m_pccbPosTable = nullptr;                       // retained
    engine::extension::TableGridView* m_pGrid = nullptr;            // a child of the popup
    AllianceItems m_pendingItem;
};

#endif
