#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDMANAGER_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDMANAGER_H

#include "CCBFactory.h"
#include "Guild/CGuildPage.h"
#include "Guild/GuildSetFight.h"
#include "Guild/GuildSetNotice.h"
#include "HostHandle.h"

#include "Network/NetworkCenter.h"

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

// The guild administration, page 65 ("GuildAdministrationPopUp"), over the guild page or the
// members popup: the join-fight limit and the notice of the own guild record and the doors to
// their inputs (pages 66 and 67), whose accepted values it writes into the record. Its host (the
// page data, a CHostRef<CGuildMangerDelegate>, copied) hears of it only when "onClickClose"
// closes it. Touches it does not serve are swallowed. Main thread only.
class CGuildManger : public engine::CCLayer,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCNodeLoaderListener,
                     public CNetworkDataDelegate,
                     public CGuildSetFightDelegate,
                     public CGuildSetNoticeDelegate,
                     public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -230;
    static constexpr int kControlPriority = -231;

    static CGuildManger* create();
    ~CGuildManger() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickSetting(engine::CCObject* sender, unsigned int event);
    void _onClickEdit(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);

    void setGuildFight(int fight) override;
    void setGuildNotice(const std::string& notice) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCLabelTTF* getFightLabel() const { return m_pccbTxtFight; }
    engine::CCLabelTTF* getNoticeLabel() const { return m_pccbTxtNotice; }
    CGuildMangerDelegate* host() const { return m_host.get(); }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildManger() = default;

    void _showFight();

    engine::CCLabelTTF* m_pccbTxtFight = nullptr;                   // retained
    engine::CCLabelTTF* m_pccbTxtNotice = nullptr;                  // retained
    engine::extension::CCControlButton* m_pccbSetting = nullptr;    // retained
    engine::extension::CCControlButton* m_pccbEdit = nullptr;       // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbSmallClose = nullptr; // retained
    CHostRef<CGuildMangerDelegate> m_host;
    // The inputs report through these; an input answered after this popup is gone tells no one.
    CHostAnchor<CGuildSetFightDelegate> m_fightAnchor{this};
    CHostAnchor<CGuildSetNoticeDelegate> m_noticeAnchor{this};
};

#endif
