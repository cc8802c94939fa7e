#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDMEMBEROPERATION_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDMEMBEROPERATION_H

#include "Frame/MessageBox.h"
#include "HostHandle.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class MemberInfo;

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told of a kick or an office change the server confirmed.
class CGuildMemberOperationDelegate {
public:
    virtual ~CGuildMemberOperationDelegate() = default;
    virtual void kickMember(long long memberId) = 0;
    virtual void setSecondaryChair(long long memberId, bool make) = 0;
};

// The member operation popup, page 64 ("GuildMemberOperation"), over the members popup: one
// member's portrait and numbers, and by the player's own office the kick (120033), the
// vice-leader office (120031) and the details (the profile popup, page 42). Confirmed results go
// to the opener when it is still there; then the popup closes. A touch outside its frame closes
// it. Main thread only.
class CGuildMemberOperation : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public CNetworkDataDelegate,
                              public CMessageBoxDelegate {
public:
    static constexpr int kSetManageRequest = 120031;
    static constexpr int kSetManageReply = 120032;
    static constexpr int kKickRequest = 120033;
    static constexpr int kKickReply = 120034;
    static constexpr int kTouchPriority = -230;
    static constexpr int kControlPriority = -231;
    // How deep the buttons of the layout are looked for.
    static constexpr int kButtonDepth = 3;
    static constexpr const char* kKickQuestion = "踢人需要扣除150点公会经验，是否继续？";
    static constexpr const char* kMakeQuestion = "设置此会员为副会长职位么？";
    static constexpr const char* kRevokeQuestion = "撤销此会员为副会长职位么？";

    static CGuildMemberOperation* create();
    ~CGuildMemberOperation() override;

    // MEMBER is read during the call only; null leaves the popup as loaded.
    void setMemberInfor(int ownRole, bool isSelf, const MemberInfo* member,
                        const CHostRef<CGuildMemberOperationDelegate>& delegate);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickKick(engine::CCObject* sender, unsigned int event);
    void _onClickSetSecondary(engine::CCObject* sender, unsigned int event);
    void _onClickDetail(engine::CCObject* sender, unsigned int event);
    void _onHelp(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Every button among the popup's children down to DEPTH levels, through nodes that are not
    // buttons, takes PRIORITY.
    static void adjustChildrenTouchPriority(engine::CCNode* node, int depth, int priority);

    engine::extension::CCControlButton* getSetSecondaryButton() const { return m_pccbSetSecondary; }
    engine::extension::CCControlButton* getKickButton() const { return m_pccbKick; }
    engine::extension::CCControlButton* getDetailButton() const { return m_pccbDetail; }
    engine::CCSprite* getHead() const { return m_pccbHead; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getJobLabel() const { return m_pccbJob; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }
    engine::CCLabelTTF* getContributionLabel() const { return m_pccbContribution; }
    engine::CCLabelTTF* getVipLabel() const { return m_pccbVIPLevel; }
    long long getMemberId() const { return m_memberId; }
    bool makesVice() const { return m_bSetSecondary; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildMemberOperation() = default;

    void _chooseButtons(int ownRole, bool isSelf, int memberRole);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;       // retained
    engine::extension::CCControlButton* m_pccbSetSecondary = nullptr; // retained
    engine::extension::CCControlButton* m_pccbKick = nullptr;         // retained
    engine::extension::CCControlButton* m_pccbDetail = nullptr;       // retained
    engine::CCSprite* m_pccbHead = nullptr;                           // retained
    engine::CCLabelTTF* m_pccbLevel = nullptr;                        // retained
    engine::CCLabelTTF* m_pccbName = nullptr;                         // retained
    engine::CCLabelTTF* m_pccbJob = nullptr;                          // retained
    engine::CCLabelTTF* m_pccbFight = nullptr;                        // retained
    engine::CCLabelTTF* m_pccbContribution = nullptr;                 // retained
    engine::CCLabelTTF* m_pccbVIPLevel = nullptr;                     // retained
    long long m_memberId = 0;
    CHostRef<CGuildMemberOperationDelegate> m_delegate;
    bool m_bSetSecondary = false;
    unsigned long m_lKickDialogId = 0;
    unsigned long m_lSecondaryDialogId = 0;
};

#endif
