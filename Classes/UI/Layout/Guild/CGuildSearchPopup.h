#ifndef CLASSES_UI_LAYOUT_GUILD_CGUILDSEARCHPOPUP_H
#define CLASSES_UI_LAYOUT_GUILD_CGUILDSEARCHPOPUP_H

#include "CCBFactory.h"
#include "HostHandle.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class AllianceInfo;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told when the server found the searched guild; the record lives only during the call.
class CGuildSearchPopupDelegate {
public:
    virtual ~CGuildSearchPopupDelegate() = default;
    virtual void onSearchGuild(const AllianceInfo* guild) = 0;
};

// The guild search, page 58 ("GuildSearchPopUp"), modal over the recommendation list: the
// player types a guild's id and asks the server for it (120005 → 120006); a found guild goes to
// the delegate (the page's data, may be null) and closes the popup, a missing one is said and
// the popup stays. Only its buttons close it. Modal at -229. Main thread only.
class CGuildSearchPopup : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public engine::extension::CCEditBoxDelegate,
                          public CNetworkDataDelegate,
                          public CCCBDelegate {
public:
    static constexpr int kRequest = 120005;
    static constexpr int kReply = 120006;
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr const char* kHint = "点击输入公会ID";

    static CGuildSearchPopup* create();
    ~CGuildSearchPopup() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void _onClickCancel(engine::CCObject* sender, unsigned int event);
    void _onClickSearch(engine::CCObject* sender, unsigned int event);

    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    // The id a typed text names: leading blanks, a sign, then the leading digits; 0 for a text
    // that starts with no number or names one outside the signed 64-bit range.
    static long long parseGuildId(const std::string& text);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getGuildId() const { return m_guildId; }
    engine::CCLabelTTF* getGuildIdLabel() const { return m_pccbGuildId; }
    engine::extension::CCEditBox* getEditBox() const { return m_pEditBox; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildSearchPopup() = default;

    void _createEditBox();

    engine::CCLabelTTF* m_pccbGuildId = nullptr;                   // retained
    engine::extension::CCScale9Sprite* m_pccbPosInputId = nullptr; // retained
    engine::extension::CCControlButton* m_pccbCancel = nullptr;    // retained
    engine::extension::CCControlButton* m_pccbSearch = nullptr;    // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;     // retained
    engine::extension::CCEditBox* m_pEditBox = nullptr;            // a child of the popup
    CHostRef<CGuildSearchPopupDelegate> m_delegate;
    long long m_guildId = 0;
};

#endif
